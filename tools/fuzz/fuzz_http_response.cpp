// Fuzz target of the HTTP answer handling: a local server sends the input, unchanged, as the
// whole answer to one request and closes. The first byte picks the request: a whole-body GET,
// the length probe, or a download resumed from some byte (the patch step's decision on the
// answer's headers included). Whatever arrives, the client must end; an answer it calls good is
// a 2xx answer whose body is no longer than what was sent, fits the body limit and, resumed,
// starts where it was asked to.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "engine/net/HttpClient.h"
#include "game/patch/PatchMgr.h"
#include "tools/fuzz/support/FuzzCheck.h"

namespace {

// Answers each connection with the current input, after reading the request's head.
class RawServer {
public:
    RawServer() {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int one = 1;
        ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        FUZZ_CHECK(::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0);
        socklen_t len = sizeof addr;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        FUZZ_CHECK(::listen(listen_, 16) == 0);
        thread_ = std::thread([this] { Serve(); });
        thread_.detach();  // lives as long as the fuzzing process
    }
    int port() const { return port_; }
    void SetAnswer(std::string answer) {
        std::lock_guard lock(mutex_);
        answer_ = std::move(answer);
    }

private:
    void Serve() {
        for (;;) {
            const int c = ::accept(listen_, nullptr, nullptr);
            if (c < 0) continue;
            timeval tv{1, 0};
            ::setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
            std::string head;
            char buf[1024];
            while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
                const ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                head.append(buf, static_cast<std::size_t>(n));
            }
            std::string answer;
            {
                std::lock_guard lock(mutex_);
                answer = answer_;
            }
            std::size_t sent = 0;
            while (sent < answer.size()) {
                const ssize_t n = ::send(c, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<std::size_t>(n);
            }
            ::shutdown(c, SHUT_WR);
            // Let the client read to the end before the socket goes.
            while (::recv(c, buf, sizeof buf, 0) > 0) {
            }
            ::close(c);
        }
    }
    int listen_ = -1;
    int port_ = 0;
    std::mutex mutex_;
    std::string answer_;
    std::thread thread_;
};

RawServer& Server() {
    static RawServer* server = new RawServer();  // never destroyed: its thread runs to the end
    return *server;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::QuietLog();
    if (size == 0) return 0;
    RawServer& server = Server();
    const std::string answer(reinterpret_cast<const char*>(data) + 1, size - 1);
    server.SetAnswer(answer);
    const std::string url =
        "http://127.0.0.1:" + std::to_string(server.port()) + "/patch/AssetsAndroid/a.bin";

    eng::HttpClient http;
    http.SetTimeouts({1000, 1000, 1000, 3000});
    const std::int64_t maxBody = 64 + (data[0] >> 2) * 64;
    http.SetMaxBodyBytes(maxBody);
    switch (data[0] & 3) {
        case 0: {
            const eng::HttpResponse r = http.Get(url);
            FUZZ_CHECK(r.body.size() <= answer.size());
            FUZZ_CHECK(static_cast<std::int64_t>(r.body.size()) <= maxBody);
            if (r.ok)
                FUZZ_CHECK(r.status >= 200 && r.status < 300);
            else
                FUZZ_CHECK(!r.error.empty());
            break;
        }
        case 1: {
            const eng::HttpResponse r = http.GetContentLength(url);
            if (r.ok)
                FUZZ_CHECK(r.status >= 200 && r.status < 300);
            else
                FUZZ_CHECK(!r.error.empty());
            FUZZ_CHECK(r.contentLength >= -1);
            break;
        }
        default: {
            const std::int64_t from = (data[0] & 1) ? (data[0] >> 1) : 0;
            std::int64_t received = 0;
            game::PatchMgr::ResumeAction action = game::PatchMgr::ResumeAction::Refuse;
            const eng::HttpResponse r = http.GetStream(
                url, from,
                [&](const eng::HttpResponse& head) {
                    action = game::PatchMgr::ResumeFrom(from, head);
                    if (action == game::PatchMgr::ResumeAction::Append && from > 0) {
                        FUZZ_CHECK(head.status == 206 && head.rangeStart == from);
                    }
                    return action != game::PatchMgr::ResumeAction::Refuse;
                },
                [&](const char*, std::size_t n) {
                    FUZZ_CHECK(n >= 1 && n <= eng::HttpClient::kChunkSize);
                    received += static_cast<std::int64_t>(n);
                    return true;
                });
            FUZZ_CHECK(received <= static_cast<std::int64_t>(answer.size()));
            if (r.ok) {
                FUZZ_CHECK(r.status >= 200 && r.status < 300);
                FUZZ_CHECK(action != game::PatchMgr::ResumeAction::Refuse);
            } else {
                FUZZ_CHECK(!r.error.empty());
            }
            break;
        }
    }
    return 0;
}
