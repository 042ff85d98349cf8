/*
 * Makes blocking HTTP requests with cpp-httplib, each over a connection of its own that another
 * thread can close. The request methods all hand a lambda to Perform, which splits the address,
 * copies the limits, registers the connection, runs the lambda under a deadline and then lets a
 * cancel or an expiry override what the lambda reported. HttpRequestOp runs one such request on a
 * worker thread and publishes the response through its done flag. The cancelled flag is never
 * reset, so a cancelled client stays unusable.
 */
#include "engine/net/HttpClient.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>

namespace eng {

struct HttpClient::Impl {
    mutable std::mutex mutex;
    // Points at a local variable of Perform, which clears it under the mutex before returning.
    // Holding the mutex is therefore what keeps the connection alive while Cancel() calls stop()
    // on it.
    httplib::Client* active = nullptr;                             // guarded by mutex
    HttpTimeouts timeouts;                                         // guarded by mutex
    std::int64_t maxBodyBytes = HttpClient::kDefaultMaxBodyBytes;  // guarded by mutex
    std::atomic<bool> cancelled{false};
};

namespace {

// Skips leading white space and stops at the first character that is not a digit, so
// "400-999/1000" gives 400. Text without a number, a negative number and one too large for 64 bits
// all give -1, the value for "unknown".
std::int64_t ParseInt64(const std::string& s) {
    std::int64_t v = -1;
    const char* b = s.data();
    const char* e = b + s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(*b))) ++b;
    const auto r = std::from_chars(b, e, v);
    if (r.ec != std::errc() || v < 0) return -1;
    return v;
}

// "bytes 400-999/1000" → 400
std::int64_t RangeStart(const std::string& contentRange) {
    const auto pos = contentRange.find("bytes ");
    if (pos == std::string::npos) return -1;
    return ParseInt64(contentRange.substr(pos + 6));
}

void FillHeaders(const httplib::Response& r, HttpResponse& out) {
    out.status = r.status;
    out.contentLength =
        r.has_header("Content-Length") ? ParseInt64(r.get_header_value("Content-Length")) : -1;
    // A server may ignore the Range header and send the whole body with status 200. The start then
    // stays -1, which lets a headers callback tell that answer from a real continuation.
    out.rangeStart = (r.status == 206 && r.has_header("Content-Range"))
                         ? RangeStart(r.get_header_value("Content-Range"))
                         : -1;
}

// Redirects are not followed, so a 302 counts as a failure here, while the 206 of a ranged answer
// passes.
bool Is2xx(int status) {
    return status >= 200 && status < 300;
}

}  // namespace

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares that type.
HttpClient::~HttpClient() = default;

void HttpClient::SetTimeouts(const HttpTimeouts& t) {
    std::lock_guard lock(impl_->mutex);
    // Perform copies the time-outs when a request starts, so a change made during a request
    // applies from the next one.
    impl_->timeouts = t;
}

HttpTimeouts HttpClient::timeouts() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->timeouts;
}

void HttpClient::SetMaxBodyBytes(std::int64_t bytes) {
    std::lock_guard lock(impl_->mutex);
    // With a limit of 0 any answer with a body is refused. The limit concerns Get and PostForm;
    // the streamed and headers-only requests ignore it.
    impl_->maxBodyBytes = bytes < 0 ? 0 : bytes;
}

std::int64_t HttpClient::maxBodyBytes() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->maxBodyBytes;
}

void HttpClient::Cancel() {
    // The flag must be set before looking for a connection. Perform does the reverse, registering
    // first and testing the flag after, so either this call finds the connection or Perform sees
    // the flag and does not start the request.
    impl_->cancelled.store(true);
    std::lock_guard lock(impl_->mutex);
    if (impl_->active) impl_->active->stop();
}

bool HttpClient::cancelled() const {
    return impl_->cancelled.load();
}

bool HttpClient::SplitUrl(const std::string& urlIn, std::string& origin, std::string& path) {
    auto b = urlIn.find_first_not_of(" \t\r\n");
    auto e = urlIn.find_last_not_of(" \t\r\n");
    if (b == std::string::npos) return false;
    const std::string url = urlIn.substr(b, e - b + 1);
    std::string scheme;
    std::size_t rest;
    if (url.rfind("http://", 0) == 0) {
        scheme = "http";
        rest = 7;
    } else if (url.rfind("https://", 0) == 0) {
        scheme = "https";
        rest = 8;
    } else {
        return false;
    }
    const std::size_t slash = url.find('/', rest);
    const std::string hostPort =
        url.substr(rest, slash == std::string::npos ? std::string::npos : slash - rest);
    if (hostPort.empty()) return false;
    for (char c : hostPort)
        if (std::isspace(static_cast<unsigned char>(c)) || c == '@' || c == '?' || c == '#') return false;
    std::string host = hostPort;
    // A bracketed IPv6 host such as "[::1]:80" has colons of its own and skips this check. For
    // other hosts, ":80" and "host:" are both refused.
    if (const auto colon = hostPort.rfind(':'); colon != std::string::npos && hostPort.front() != '[') {
        host = hostPort.substr(0, colon);
        const std::string port = hostPort.substr(colon + 1);
        if (host.empty() || port.empty() || port.size() > 5 ||
            !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
    }
    origin = scheme + "://" + hostPort;
    path = slash == std::string::npos ? "/" : url.substr(slash);
    // A space or line break would split the request line. The cast keeps bytes of 0x80 and above
    // from being negative, which would get UTF-8 paths refused.
    for (char c : path)
        if (static_cast<unsigned char>(c) <= 0x20) return false;
    return true;
}

namespace {

// Ends a request that is still running when its time is up, by closing its connection from
// another thread (the way Cancel does).
class Deadline {
public:
    // The thread keeps references to this object and to the client, so both must outlive it;
    // Stop() joins it. A total of 0 or less starts no thread, and Stop() then has nothing to do.
    Deadline(httplib::Client& cli, int totalMs) {
        if (totalMs <= 0) return;
        thread_ = std::thread([this, &cli, totalMs] {
            std::unique_lock lock(mutex_);
            // The predicate is tested before waiting, so a Stop() that comes before the thread
            // gets here is not missed. False means that the time ran out with the request still
            // unfinished.
            if (!cv_.wait_for(lock, std::chrono::milliseconds(totalMs), [this] { return done_; })) {
                expired_ = true;
                cli.stop();
            }
        });
    }
    ~Deadline() { Stop(); }
    void Stop() {
        // Makes a second call harmless: Perform stops the deadline itself, and the destructor then
        // finds the thread already joined.
        if (!thread_.joinable()) return;
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }
    bool expired() {
        std::lock_guard lock(mutex_);
        return expired_;
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool done_ = false;
    bool expired_ = false;
    std::thread thread_;
};

// Runs one request on a fresh connection that Cancel() can close.
template <class F>
HttpResponse Perform(HttpClient::Impl& impl, const std::string& url, F&& fn) {
    HttpResponse out;
    std::string origin, path;
    if (!HttpClient::SplitUrl(url, origin, path)) {
        out.error = "not an http address: " + url;
        return out;
    }
    // A client cancelled earlier does not even create a connection.
    if (impl.cancelled.load()) {
        out.cancelled = true;
        out.error = "cancelled";
        return out;
    }
    httplib::Client cli(origin);
    if (!cli.is_valid()) {
        out.error = "cannot reach " + origin;
        return out;
    }
    HttpTimeouts t;
    std::int64_t maxBody = 0;
    {
        // The limits are copied so that the mutex is not held during the request, which would
        // block Cancel() until the end.
        std::lock_guard lock(impl.mutex);
        t = impl.timeouts;
        maxBody = impl.maxBodyBytes;
        impl.active = &cli;
    }
    cli.set_connection_timeout(std::chrono::milliseconds(t.connectMs));
    cli.set_read_timeout(std::chrono::milliseconds(t.readMs));
    cli.set_write_timeout(std::chrono::milliseconds(t.writeMs));
    cli.set_keep_alive(false);
    // Bodies are passed on as they were sent, so that byte counts agree with Content-Length and
    // with range offsets.
    cli.set_decompress(false);
    bool expired = false;
    {
        // Started before the request, so connecting counts towards the total too. The inner scope
        // ends the deadline's thread before the connection is unregistered and destroyed.
        Deadline deadline(cli, t.totalMs);
        // Cancelled between the first check and registering: the request must not start.
        if (!impl.cancelled.load()) fn(cli, path, out, maxBody);
        // The thread has to be joined before its verdict is read; otherwise it could still expire
        // afterwards.
        deadline.Stop();
        expired = deadline.expired();
    }
    {
        std::lock_guard lock(impl.mutex);
        impl.active = nullptr;
    }
    // Cancelling wins over expiry when both happened, and also over a request that had just
    // succeeded. Status and any body received stay in the response, so callers must go by `ok`.
    if (impl.cancelled.load()) {
        out.ok = false;
        out.cancelled = true;
        out.error = "cancelled";
    } else if (expired) {
        out.ok = false;
        out.timedOut = true;
        out.error = "no complete answer within " + std::to_string(t.totalMs) + " ms";
    }
    return out;
}

// Byte-exact transfers: ask the server not to compress.
httplib::Headers BaseHeaders() {
    return {{"Accept-Encoding", "identity"}};
}

// A request whose whole answer is read into memory, up to `maxBody` bytes.
void SendWhole(httplib::Client& cli, httplib::Request& req, HttpResponse& out, std::int64_t maxBody) {
    bool tooLarge = false;
    req.response_handler = [&](const httplib::Response& r) {
        FillHeaders(r, out);
        // An unknown length is -1 and passes, leaving the decision to the running total in the
        // content receiver.
        if (out.contentLength > maxBody) {
            tooLarge = true;
            return false;
        }
        return true;
    };
    req.content_receiver = [&](const char* data, std::size_t size, std::uint64_t, std::uint64_t) {
        // Tested before appending, so the body never exceeds the limit. With a limit of 1000 and
        // 900 bytes held, a piece of 200 would make 1100 and ends the transfer.
        if (static_cast<std::int64_t>(out.body.size() + size) > maxBody) {
            tooLarge = true;
            return false;
        }
        out.body.append(data, size);
        return true;
    };
    httplib::Response res;
    httplib::Error error = httplib::Error::Success;
    const bool sent = cli.send(req, res, error);
    // Must come before the test of `sent`: a handler that returns false makes the send fail too,
    // and the library's error would hide the real reason.
    if (tooLarge) {
        out.body.clear();
        out.error = "the answer is larger than " + std::to_string(maxBody) + " bytes";
        return;
    }
    if (!sent) {
        out.body.clear();
        out.error = httplib::to_string(error);
        return;
    }
    FillHeaders(res, out);
    // The body of an answer outside 2xx is kept, so a caller can still read what the server said.
    out.ok = Is2xx(out.status);
    if (!out.ok) out.error = "HTTP " + std::to_string(out.status);
}

}  // namespace

HttpResponse HttpClient::Get(const std::string& url) {
    return Perform(*impl_, url,
                   [](httplib::Client& cli, const std::string& path, HttpResponse& out, std::int64_t max) {
                       httplib::Request req;
                       req.method = "GET";
                       req.path = path;
                       req.headers = BaseHeaders();
                       SendWhole(cli, req, out, max);
                   });
}

HttpResponse HttpClient::PostForm(const std::string& url, const Fields& fields) {
    return Perform(
        *impl_, url,
        [&fields](httplib::Client& cli, const std::string& path, HttpResponse& out, std::int64_t max) {
            httplib::Params params;
            // Params is a multimap, so a field name given twice is sent twice.
            for (const auto& [k, v] : fields) params.emplace(k, v);
            httplib::Request req;
            req.method = "POST";
            req.path = path;
            req.headers = BaseHeaders();
            req.headers.emplace("Content-Type", "application/x-www-form-urlencoded");
            req.body = httplib::detail::params_to_query_str(params);
            SendWhole(cli, req, out, max);
        });
}

HttpResponse HttpClient::GetContentLength(const std::string& url) {
    return Perform(*impl_, url,
                   [](httplib::Client& cli, const std::string& path, HttpResponse& out, std::int64_t) {
                       // Refusing the body makes the library report an error even when all went
                       // well. This flag tells an answer whose headers arrived from a request that
                       // got none.
                       bool seen = false;
                       auto res = cli.Get(
                           path, BaseHeaders(),
                           [&](const httplib::Response& r) {
                               FillHeaders(r, out);
                               seen = true;
                               return false;  // the body is not wanted
                           },
                           [](const char*, std::size_t) { return false; });
                       if (!seen) {
                           out.error = httplib::to_string(res.error());
                           return;
                       }
                       out.ok = Is2xx(out.status);
                       if (!out.ok) out.error = "HTTP " + std::to_string(out.status);
                   });
}

HttpResponse HttpClient::GetStream(const std::string& url, std::int64_t from, const HeadersFn& onHeaders,
                                   const ChunkFn& onChunk) {
    return Perform(*impl_, url,
                   [&, from](httplib::Client& cli, const std::string& path, HttpResponse& out, std::int64_t) {
                       httplib::Headers headers = BaseHeaders();
                       // A start of 400 asks for "bytes=400-", everything from that byte to the
                       // end. For 0 or less the header is left out and the whole body is
                       // requested.
                       if (from > 0) headers.emplace("Range", "bytes=" + std::to_string(from) + "-");
                       bool seen = false, refused = false, stopped = false;
                       auto res = cli.Get(
                           path, headers,
                           [&](const httplib::Response& r) {
                               FillHeaders(r, out);
                               seen = true;
                               // `onHeaders` is optional and sees 2xx answers only, so an error
                               // page never reaches either callback.
                               if (!Is2xx(out.status) || (onHeaders && !onHeaders(out))) {
                                   refused = true;
                                   return false;
                               }
                               return true;
                           },
                           [&](const char* data, std::size_t size) {
                               // The library's buffers can be larger than kChunkSize. One of 2500
                               // bytes is handed on as 1024, 1024 and 452, with the cancel flag
                               // tested before each piece.
                               while (size > 0) {
                                   if (impl_->cancelled.load()) {
                                       stopped = true;
                                       return false;
                                   }
                                   const std::size_t n = std::min(size, kChunkSize);
                                   if (!onChunk(data, n)) {
                                       stopped = true;
                                       return false;
                                   }
                                   data += n;
                                   size -= n;
                               }
                               return true;
                           });
                       if (!seen) {
                           out.error = httplib::to_string(res.error());
                           return;
                       }
                       // Refusing and stopping also leave `res` in error, so both are tested first
                       // to give the more exact message.
                       if (refused) {
                           out.error =
                               Is2xx(out.status) ? "answer refused" : "HTTP " + std::to_string(out.status);
                           return;
                       }
                       if (stopped) {
                           out.error = "stopped by the receiver";
                           return;
                       }
                       // The connection failed partway through the body. Pieces already handed to
                       // `onChunk` are not taken back.
                       if (!res) {
                           out.error = httplib::to_string(res.error());
                           return;
                       }
                       out.ok = true;
                   });
}

std::shared_ptr<HttpRequestOp> HttpRequestOp::Get(std::string url, HttpTimeouts t,
                                                  std::int64_t maxBodyBytes) {
    // The constructor is private, which rules out make_shared. The limits are set before Run()
    // because the request may begin as soon as the thread exists.
    std::shared_ptr<HttpRequestOp> op(new HttpRequestOp());
    op->client_.SetTimeouts(t);
    op->client_.SetMaxBodyBytes(maxBodyBytes);
    op->Run([url = std::move(url)](HttpClient& c) { return c.Get(url); });
    return op;
}

std::shared_ptr<HttpRequestOp> HttpRequestOp::PostForm(std::string url, HttpClient::Fields fields,
                                                       HttpTimeouts t, std::int64_t maxBodyBytes) {
    std::shared_ptr<HttpRequestOp> op(new HttpRequestOp());
    op->client_.SetTimeouts(t);
    op->client_.SetMaxBodyBytes(maxBodyBytes);
    op->Run([url = std::move(url), fields = std::move(fields)](HttpClient& c) {
        return c.PostForm(url, fields);
    });
    return op;
}

void HttpRequestOp::Run(std::function<HttpResponse(HttpClient&)> fn) {
    // The thread holds a plain `this` and does not keep the op alive; the destructor waits for it
    // instead.
    thread_ = std::thread([this, fn = std::move(fn)] {
        response_ = fn(client_);
        {
            std::lock_guard lock(mutex_);
            // Stored after the response with release order, so whoever sees IsDone() return true
            // also sees the complete response. The mutex keeps the destructor from missing the
            // wake-up between its test and its wait.
            done_.store(true, std::memory_order_release);
        }
        cv_.notify_all();
    });
}

void HttpRequestOp::Cancel() {
    client_.Cancel();
}

HttpRequestOp::~HttpRequestOp() {
    // A cancel can land just before the connection exists; repeat it until the request ends.
    std::unique_lock lock(mutex_);
    while (!done_.load(std::memory_order_acquire)) {
        // Released during the cancel, so that the worker can take the mutex and report that it is
        // done.
        lock.unlock();
        client_.Cancel();
        lock.lock();
        cv_.wait_for(lock, std::chrono::milliseconds(20),
                     [this] { return done_.load(std::memory_order_acquire); });
    }
    lock.unlock();
    if (thread_.joinable()) thread_.join();
}

}  // namespace eng
