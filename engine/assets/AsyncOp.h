#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/async/Awaitables.h"
#include "engine/core/Log.h"

namespace eng {

enum class OpStatus { None, Succeeded, Failed };

// The handle of an asynchronous engine operation. It completes on a later frame, never inside the
// call that started it; completion actions run then, on the main thread. Awaitable from routines.
template <class T>
class AsyncOp {
public:
    struct State : detail::Completion {
        bool done = false;
        OpStatus status = OpStatus::None;
        T result{};
        std::string error;
        std::vector<std::function<void(const AsyncOp&)>> callbacks;
        bool IsDone() const override { return done; }
    };

    AsyncOp() : s_(std::make_shared<State>()) {}
    bool IsValid() const { return static_cast<bool>(s_); }
    bool IsDone() const { return s_->done; }
    OpStatus Status() const { return s_->status; }
    bool Succeeded() const { return s_->status == OpStatus::Succeeded; }
    const T& Result() const { return s_->result; }
    const std::string& Error() const { return s_->error; }

    // Runs `cb` at completion; if already complete, runs it now.
    void Completed(std::function<void(const AsyncOp&)> cb) const {
        if (s_->done)
            cb(*this);
        else
            s_->callbacks.push_back(std::move(cb));
    }

    // Called by the engine when the work is done.
    void Complete(T value) const { Finish(OpStatus::Succeeded, std::move(value), {}); }
    void Fail(std::string error) const { Finish(OpStatus::Failed, T{}, std::move(error)); }

    bool await_ready() const { return s_->done; }
    void await_suspend(std::coroutine_handle<> h) const { WaitCompletion{s_}.await_suspend(h); }
    AsyncOp await_resume() const { return *this; }

private:
    void Finish(OpStatus st, T value, std::string error) const {
        if (s_->done) return;
        s_->done = true;
        s_->status = st;
        s_->result = std::move(value);
        s_->error = std::move(error);
        auto cbs = std::move(s_->callbacks);
        s_->callbacks.clear();
        for (auto& cb : cbs) {
            try {
                cb(*this);
            } catch (const std::exception& e) {
                Log::Error(std::string("Completion action failed: ") + e.what());
            }
        }
    }
    std::shared_ptr<State> s_;
};

}  // namespace eng
