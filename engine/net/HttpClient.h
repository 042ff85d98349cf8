#pragma once
// A small blocking HTTP client for the patch step: form POST, whole-body GET, a GET that reads only
// the content length, and a ranged GET streamed in small chunks. A request in flight can be
// cancelled from another thread, which closes its connection.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/async/Scheduler.h"

namespace eng {

struct HttpTimeouts {
    int connectMs = 10000;
    int readMs = 10000;
    int writeMs = 10000;
    // The whole request, answer included; 0 for none. A server that trickles a byte at a time
    // resets the read time-out at every byte, but not this one.
    int totalMs = 0;
};

struct HttpResponse {
    bool ok = false;                  // a 2xx answer, read to its end
    int status = 0;                   // 0 when no answer arrived
    std::int64_t contentLength = -1;  // -1 when the answer gives none
    std::int64_t rangeStart = -1;     // first byte of a 206 answer, -1 otherwise
    std::string body;                 // whole-body requests only
    std::string error;                // why it is not ok
    bool cancelled = false;
    bool timedOut = false;  // the request's whole time (totalMs) ran out
};

class HttpClient {
public:
    // Streams arrive in pieces of at most this many bytes.
    static constexpr std::size_t kChunkSize = 1024;
    // Whole-body answers (Get, PostForm) longer than this are refused unless set otherwise.
    static constexpr std::int64_t kDefaultMaxBodyBytes = 1 << 20;

    using Fields = std::vector<std::pair<std::string, std::string>>;
    // Sees status, content length and range start before any body byte; false refuses the body.
    using HeadersFn = std::function<bool(const HttpResponse&)>;
    // One piece of the body; false stops the transfer.
    using ChunkFn = std::function<bool(const char* data, std::size_t size)>;

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void SetTimeouts(const HttpTimeouts& t);
    HttpTimeouts timeouts() const;
    void SetMaxBodyBytes(std::int64_t bytes);
    std::int64_t maxBodyBytes() const;

    HttpResponse Get(const std::string& url);
    // application/x-www-form-urlencoded
    HttpResponse PostForm(const std::string& url, const Fields& fields);
    // A GET that reads the answer's headers only and drops the connection.
    HttpResponse GetContentLength(const std::string& url);
    // A GET from byte `from` on (a range request when from > 0), body handed to `onChunk`.
    HttpResponse GetStream(const std::string& url, std::int64_t from, const HeadersFn& onHeaders,
                           const ChunkFn& onChunk);

    // Any thread: the request in flight ends soon with `cancelled`, and so does every later one.
    void Cancel();
    bool cancelled() const;

    // "http://host[:port][/path]" (or https) into origin ("http://host:port") and path ("/…").
    static bool SplitUrl(const std::string& url, std::string& origin, std::string& path);

    struct Impl;  // the connection state, kept out of this header

private:
    std::unique_ptr<Impl> impl_;
};

// One request on a worker thread, so that a routine can wait for it without holding up the frame:
// `co_await eng::WaitCompletion{op}`. Dropping the op cancels the request and waits for the thread.
class HttpRequestOp : public detail::Completion {
public:
    static std::shared_ptr<HttpRequestOp> Get(std::string url, HttpTimeouts t = {},
                                              std::int64_t maxBodyBytes = HttpClient::kDefaultMaxBodyBytes);
    static std::shared_ptr<HttpRequestOp> PostForm(
        std::string url, HttpClient::Fields fields, HttpTimeouts t = {},
        std::int64_t maxBodyBytes = HttpClient::kDefaultMaxBodyBytes);
    ~HttpRequestOp() override;

    bool IsDone() const override { return done_.load(std::memory_order_acquire); }
    // Valid once IsDone().
    const HttpResponse& Response() const { return response_; }
    void Cancel();

private:
    HttpRequestOp() = default;
    void Run(std::function<HttpResponse(HttpClient&)> fn);
    HttpClient client_;
    HttpResponse response_;
    std::atomic<bool> done_{false};
    std::mutex mutex_;
    std::condition_variable cv_;
    std::thread thread_;
};

}  // namespace eng
