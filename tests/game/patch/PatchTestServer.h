/*
 * Runs an HTTP server on a background thread and lets a test script what it answers. The two
 * handlers read their settings under one mutex that the setters and getters also take, so a test
 * may change files, faults or the version answer between requests. A file request is recorded
 * first, then looked up, then passed to the hook, and last sent whole or through a content
 * provider that applies the fault. Deliberate delays wait on one condition variable, which the
 * destructor signals so that shutdown need not sit them out.
 */
#pragma once
// A patch server on a free port of 127.0.0.1: the version endpoint and the patch files, with
// byte ranges (served by httplib) and faults injected per file.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace patch_test {

// A negative offset switches that fault off, while 0 cuts the body before its first byte. When
// several are set, trickleMs wins over both offsets and dropAt wins over stallAt.
struct Fault {
    std::int64_t dropAt = -1;   // close the connection when this byte of the file is reached
    std::int64_t stallAt = -1;  // stop sending at this byte until the server goes (at most 5 s)
    int trickleMs = 0;          // send one byte, then wait this long, and so on
};

struct Hit {
    std::string name;
    std::string range;  // the Range header, empty when none
};

class PatchTestServer {
public:
    PatchTestServer() {
        svr_.Post("/patching/getVersionUrl", [this](const httplib::Request& req, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            // Form() shows the latest request only; a parameter sent twice keeps the last value
            // stored.
            form_.clear();
            for (const auto& [k, v] : req.params) form_[k] = v;
            ++versionRequests_;
            // The wait releases the mutex, so file requests and setters go on during the stall.
            // Status and answer are read after it, so a change made meanwhile still counts for
            // this request.
            if (versionStallMs_ > 0)
                cv_.wait_for(lock, std::chrono::milliseconds(versionStallMs_), [this] { return closing_; });
            res.status = versionStatus_;
            res.set_content(versionAnswer_ ? *versionAnswer_ : PatchBase(), "text/plain");
        });
        svr_.Get(R"(/patch/AssetsAndroid/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
            const std::string name = req.matches[1];
            std::string content;
            Fault fault;
            std::function<void(const Hit&)> hook;
            const Hit hit{name, req.get_header_value("Range")};
            {
                std::lock_guard lock(mutex_);
                // Recorded before the lookup, so a request that ends in 404 appears in Hits() too,
                // though it returns before the hook.
                hits_.push_back(hit);
                auto it = files_.find(name);
                if (it == files_.end()) {
                    res.status = 404;
                    res.set_content("no such file", "text/plain");
                    return;
                }
                content = it->second;
                if (auto f = faults_.find(name); f != faults_.end()) fault = f->second;
                hook = onHit_;
            }
            // Called on a copy with the mutex released, so the hook can use the setters without
            // deadlock. Content and fault are already copied, so what it changes there counts from
            // the next request.
            if (hook) hook(hit);
            if (fault.trickleMs > 0) {
                res.set_content_provider(
                    content.size(), "application/octet-stream",
                    [this, content, fault](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                        // httplib calls the provider again with the offset moved on, so each call
                        // sends one byte: 10 bytes at 50 ms take at least half a second. The wait
                        // yields true only when the server closes, and the negation then ends the
                        // transfer.
                        sink.write(content.data() + offset, 1);
                        std::unique_lock lock(mutex_);
                        return !cv_.wait_for(lock, std::chrono::milliseconds(fault.trickleMs),
                                             [this] { return closing_; });
                    });
                return;
            }
            if (fault.dropAt < 0 && fault.stallAt < 0) {
                res.set_content(content, "application/octet-stream");
                return;
            }
            res.set_content_provider(
                content.size(), "application/octet-stream",
                [this, content, fault](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                    // Offsets count from the start of the file, also in a range request. With
                    // dropAt 4, a call for bytes 0 to 9 writes 0 to 3 and fails, and a range
                    // starting at 6 gets nothing. A stop at or past the end of the request lets it
                    // complete.
                    const std::int64_t stop = fault.dropAt >= 0 ? fault.dropAt : fault.stallAt;
                    const std::int64_t end = std::min<std::int64_t>(offset + length, stop);
                    if (end > static_cast<std::int64_t>(offset))
                        sink.write(content.data() + offset, end - offset);
                    if (end == static_cast<std::int64_t>(offset + length)) return true;
                    if (fault.stallAt >= 0) {
                        std::unique_lock lock(mutex_);
                        cv_.wait_for(lock, std::chrono::seconds(5), [this] { return closing_; });
                    }
                    return false;  // drops the connection
                });
        });
        // Binding here, before the thread starts, fixes the port, so Base() is valid once the
        // constructor returns.
        port_ = svr_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { svr_.listen_after_bind(); });
        // Polls for about 2 s at most (1000 times 2 ms), so that the first request or an early
        // stop() meets a running server.
        for (int i = 0; i < 1000 && !svr_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ~PatchTestServer() {
        {
            // Set under the mutex, so that a handler between testing closing_ and going to sleep
            // cannot miss the notification. Waiters are woken before stop() and join(), which
            // would otherwise last as long as the longest delay.
            std::lock_guard lock(mutex_);
            closing_ = true;
        }
        cv_.notify_all();
        svr_.stop();
        thread_.join();
    }

    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string PatchBase() const { return Base() + "/patch"; }

    void SetFile(const std::string& name, std::string content) {
        std::lock_guard lock(mutex_);
        // A transfer already under way keeps its own copy of the old content.
        files_[name] = std::move(content);
    }
    void SetFault(const std::string& name, Fault f) {
        std::lock_guard lock(mutex_);
        faults_[name] = f;
    }
    void ClearFaults() {
        std::lock_guard lock(mutex_);
        faults_.clear();
    }
    void SetVersionAnswer(std::string text, int status = 200) {
        std::lock_guard lock(mutex_);
        versionAnswer_ = std::move(text);
        versionStatus_ = status;
    }
    // The version endpoint answers only after this long (or when the server goes).
    void SetVersionStall(int ms) {
        std::lock_guard lock(mutex_);
        versionStallMs_ = ms;
    }
    // Runs on the server's thread for every file request.
    void OnHit(std::function<void(const Hit&)> hook) {
        std::lock_guard lock(mutex_);
        onHit_ = std::move(hook);
    }
    std::vector<Hit> Hits() const {
        std::lock_guard lock(mutex_);
        return hits_;
    }
    void ClearHits() {
        std::lock_guard lock(mutex_);
        hits_.clear();
    }
    std::map<std::string, std::string> Form() const {
        std::lock_guard lock(mutex_);
        return form_;
    }
    int VersionRequests() const {
        std::lock_guard lock(mutex_);
        return versionRequests_;
    }

private:
    httplib::Server svr_;
    int port_ = 0;
    std::thread thread_;
    // Guards the fields below except cv_; mutable so that the const getters can lock it.
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    bool closing_ = false;
    std::map<std::string, std::string> files_;
    std::map<std::string, Fault> faults_;
    std::vector<Hit> hits_;
    std::function<void(const Hit&)> onHit_;
    std::map<std::string, std::string> form_;
    std::optional<std::string> versionAnswer_;  // none: the patch base address
    int versionStatus_ = 200;
    int versionStallMs_ = 0;
    int versionRequests_ = 0;
};

}  // namespace patch_test
