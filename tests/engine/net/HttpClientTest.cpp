/*
 * Runs the HTTP client against a small server in the same process and checks answers, ranges, size
 * limits, time-outs and cancelling. The server listens on its own thread, and two of its routes
 * misbehave: one stalls after ten bytes, the other sends a single byte at a time. Both wait on a
 * condition variable, so the server's destructor can wake them and join its thread early. The
 * tests declare the server before the client, so the client is destroyed first.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "engine/net/HttpClient.h"

namespace {

using namespace std::chrono_literals;

// A server on a free port of 127.0.0.1 for the duration of one test.
class LocalServer {
public:
    LocalServer() {
        // The repeating alphabet makes a wrong offset visible: byte 1234 must be 'm', since 1234 %
        // 26 is 12. The handlers read body_ without the lock because it does not change after
        // this.
        body_.resize(5000);
        for (std::size_t i = 0; i < body_.size(); ++i) body_[i] = static_cast<char>('a' + i % 26);
        svr_.Get("/file", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(body_, "application/octet-stream");
        });
        // Handlers run on the server's threads while the test reads the form from its own, hence
        // the lock.
        svr_.Post("/form", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            for (const auto& [k, v] : req.params) form_[k] = v;
            res.set_content("thanks", "text/plain");
        });
        // Headers at once, then nothing until released.
        svr_.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            // The answer announces 100 bytes but 10 are sent, and returning false then ends it, so
            // it can't complete.
            res.set_content_provider(100, "application/octet-stream",
                                     [this](std::size_t, std::size_t, httplib::DataSink& sink) {
                                         sink.write("0123456789", 10);
                                         std::unique_lock lock(mutex_);
                                         // The 5 s bound lets the handler end even if nobody
                                         // releases it. It is longer than the tests' limits of 2
                                         // and 3 s, so a client that just waits for the server
                                         // fails them.
                                         cv_.wait_for(lock, 5s, [this] { return released_; });
                                         return false;
                                     });
        });
        // A byte every 50 ms: never long enough apart for the read time-out.
        svr_.Get("/trickle", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(1000, "text/plain",
                                     [this](std::size_t, std::size_t, httplib::DataSink& sink) {
                                         sink.write("x", 1);
                                         std::unique_lock lock(mutex_);
                                         // wait_for returns released_, so the result is true after
                                         // a 50 ms pause without release, which asks for the next
                                         // byte, and false once released. The whole 1000 bytes
                                         // would take about 50 s.
                                         return !cv_.wait_for(lock, 50ms, [this] { return released_; });
                                     });
        });
        // Binding here rather than on the thread makes port_ known before Url can be called. The
        // routes are set up before listening starts.
        port_ = svr_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { svr_.listen_after_bind(); });
        // Waits up to 500 x 2 ms, or 1 s, for the listen loop, so that requests and the
        // destructor's stop() meet a running server.
        for (int i = 0; i < 500 && !svr_.is_running(); ++i) std::this_thread::sleep_for(2ms);
    }
    ~LocalServer() {
        {
            // Setting the flag under the mutex keeps a handler that has just tested it, but does
            // not sleep yet, from missing the notice.
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        cv_.notify_all();
        // stop() makes the listen call return, and the join must follow it: joining first would
        // wait for a loop that nobody ends.
        svr_.stop();
        thread_.join();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Returns a copy, so the caller holds nothing that a handler could change after the lock is
    // gone.
    std::map<std::string, std::string> Form() {
        std::lock_guard lock(mutex_);
        return form_;
    }
    const std::string& body() const { return body_; }

private:
    httplib::Server svr_;
    int port_ = 0;
    std::thread thread_;
    std::string body_;
    // Guards released_ and form_, and is the mutex that cv_ waits with.
    std::mutex mutex_;
    std::condition_variable cv_;
    bool released_ = false;
    std::map<std::string, std::string> form_;
};

TEST(HttpClient, PostsAFormAndReadsTheAnswer) {
    LocalServer server;
    eng::HttpClient http;
    const auto res = http.PostForm(server.Url("/form"), {{"zone_type", "7"}, {"os_type", "0"}});
    ASSERT_TRUE(res.ok) << res.error;
    EXPECT_EQ(res.body, "thanks");
    // The handler stores the fields before it sets its answer, so they are there once PostForm has
    // returned.
    EXPECT_EQ(server.Form(), (std::map<std::string, std::string>{{"zone_type", "7"}, {"os_type", "0"}}));
}

TEST(HttpClient, ReadsTheContentLengthWithoutTheBody) {
    LocalServer server;
    eng::HttpClient http;
    const auto res = http.GetContentLength(server.Url("/file"));
    ASSERT_TRUE(res.ok) << res.error;
    EXPECT_EQ(res.status, 200);
    EXPECT_EQ(res.contentLength, 5000);
    EXPECT_TRUE(res.body.empty());
}

TEST(HttpClient, StreamsARangeInSmallChunks) {
    LocalServer server;
    eng::HttpClient http;
    // Starting at 0 expects a plain 200 with the whole body. Starting at 1234 expects a 206 with
    // the remaining 3766 bytes.
    for (std::int64_t from : {std::int64_t{0}, std::int64_t{1234}}) {
        std::string got;
        std::size_t largest = 0;
        int status = 0;
        const auto res = http.GetStream(
            server.Url("/file"), from,
            [&](const eng::HttpResponse& h) {
                status = h.status;
                return true;
            },
            [&](const char* d, std::size_t n) {
                // The chunk comes with its length and is appended by it, not treated as a
                // terminated string.
                got.append(d, n);
                largest = std::max(largest, n);
                return true;
            });
        ASSERT_TRUE(res.ok) << res.error;
        EXPECT_EQ(status, from == 0 ? 200 : 206);
        if (from > 0) {
            EXPECT_EQ(res.rangeStart, from);
        }
        EXPECT_EQ(got, server.body().substr(static_cast<std::size_t>(from)));
        EXPECT_LE(largest, eng::HttpClient::kChunkSize);
    }
}

TEST(HttpClient, ErrorAnswersAndBadAddressesAreFailures) {
    LocalServer server;
    eng::HttpClient http;
    bool chunk = false;
    const auto missing = http.GetStream(server.Url("/nothing"), 0, nullptr, [&](const char*, std::size_t) {
        chunk = true;
        return true;
    });
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.status, 404);
    EXPECT_FALSE(chunk) << "an error page must not reach the receiver";
    EXPECT_FALSE(http.GetContentLength(server.Url("/nothing")).ok);
    // Neither address can be used: the first has another scheme, the second has no host.
    EXPECT_FALSE(http.Get("ftp://127.0.0.1/x").ok);
    EXPECT_FALSE(http.Get("http:///x").ok);

    std::string origin, path;
    // The address ends in a newline, as one read from a text file may, and the path must come out
    // without it.
    ASSERT_TRUE(eng::HttpClient::SplitUrl("http://127.0.0.1:8080/patching/getVersionUrl\n", origin, path));
    EXPECT_EQ(origin, "http://127.0.0.1:8080");
    EXPECT_EQ(path, "/patching/getVersionUrl");
}

TEST(HttpClient, AStalledAnswerTimesOut) {
    LocalServer server;
    eng::HttpClient http;
    http.SetTimeouts({1000, 300, 300});
    std::string got;
    const auto start = std::chrono::steady_clock::now();
    const auto res = http.GetStream(server.Url("/stall"), 0, nullptr, [&](const char* d, std::size_t n) {
        got.append(d, n);
        return true;
    });
    EXPECT_FALSE(res.ok);
    // Bytes that came before the time-out still reach the receiver, although the call as a whole
    // fails. A caller can't take received data as a sign of success.
    EXPECT_EQ(got, "0123456789");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
}

TEST(HttpClient, ATricklingAnswerEndsAtTheWholeRequestsTimeAndLongAnswersAreRefused) {
    LocalServer server;
    eng::HttpClient http;
    // The fourth value limits the whole request. Bytes arrive 50 ms apart, well inside 300 ms, so
    // the 400 ms total is what ends it, after about eight bytes.
    http.SetTimeouts({1000, 300, 300, 400});
    for (const bool stream : {false, true}) {
        SCOPED_TRACE(stream ? "stream" : "whole body");
        const auto start = std::chrono::steady_clock::now();
        const auto res = stream ? http.GetStream(server.Url("/trickle"), 0, nullptr,
                                                 [](const char*, std::size_t) { return true; })
                                : http.Get(server.Url("/trickle"));
        EXPECT_FALSE(res.ok);
        EXPECT_TRUE(res.timedOut);
        EXPECT_EQ(res.error, "no complete answer within 400 ms");
        EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    }
    http.SetTimeouts({1000, 1000, 1000, 0});
    // The body has 5000 bytes: a limit of 4999 refuses it and hands over no partial body, while
    // 5000 accepts it, so the limit itself is still allowed.
    http.SetMaxBodyBytes(4999);
    const auto tooLong = http.Get(server.Url("/file"));
    EXPECT_FALSE(tooLong.ok);
    EXPECT_TRUE(tooLong.body.empty());
    EXPECT_EQ(tooLong.error, "the answer is larger than 4999 bytes");
    http.SetMaxBodyBytes(5000);
    EXPECT_EQ(http.Get(server.Url("/file")).body, server.body());
}

TEST(HttpClient, CancelFromAnotherThreadClosesTheConnection) {
    LocalServer server;
    eng::HttpClient http;  // default time-outs: ten seconds
    // Atomic because the worker sets it while this thread polls it. res is a plain object and may
    // be read here only after the join.
    std::atomic<bool> firstChunk{false};
    eng::HttpResponse res;
    std::thread worker([&] {
        res = http.GetStream(server.Url("/stall"), 0, nullptr, [&](const char*, std::size_t) {
            firstChunk = true;
            return true;
        });
    });
    // Waiting for the first chunk, for up to 2 s, makes sure that Cancel meets a request already
    // held in the stall rather than one not yet sent.
    for (int i = 0; i < 1000 && !firstChunk; ++i) std::this_thread::sleep_for(2ms);
    const auto start = std::chrono::steady_clock::now();
    http.Cancel();
    worker.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_FALSE(res.ok);
    EXPECT_TRUE(res.cancelled);
    EXPECT_TRUE(http.GetContentLength(server.Url("/file")).cancelled) << "a cancelled client stays cancelled";
}

TEST(HttpRequestOp, CompletesOffTheCallingThreadAndCancelsWhenDropped) {
    LocalServer server;
    auto op = eng::HttpRequestOp::Get(server.Url("/file"));
    // Polls for up to 5 s. The response is read after IsDone, when the request no longer runs.
    for (int i = 0; i < 2500 && !op->IsDone(); ++i) std::this_thread::sleep_for(2ms);
    ASSERT_TRUE(op->IsDone());
    EXPECT_EQ(op->Response().body, server.body());

    auto stalled = eng::HttpRequestOp::Get(server.Url("/stall"));
    // The operation gives no sign here that it has reached the stall, so a short sleep gives it
    // time to get there.
    std::this_thread::sleep_for(50ms);
    const auto start = std::chrono::steady_clock::now();
    // Dropping the operation must cancel its request; waiting for the stall to run out would take
    // up to 5 s and break the 2 s limit.
    stalled.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

}  // namespace
