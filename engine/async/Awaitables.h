#pragma once
#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

#include "engine/async/Scheduler.h"

namespace eng {

// Resumes in the next frame's routine phase.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

// Waits game time (scaled by the time scale).
struct Seconds {
    double seconds;
    explicit Seconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

// Waits real time (not scaled).
struct RealSeconds {
    double seconds;
    explicit RealSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

// Resumes in the first routine phase in which pred() is true; a predicate that is already true
// does not suspend at all.
struct Until {
    std::function<bool()> pred;
    explicit Until(std::function<bool()> p) : pred(std::move(p)) {}
    bool await_ready() const { return pred(); }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

// Resumes after the frame's rendering, before end-of-frame destruction.
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

// Waits on any completion (asset operations use this).
struct WaitCompletion {
    // Not an aggregate on purpose: g++ 12 destroys a braced aggregate temporary awaited by
    // co_await twice, which would drop the completion's reference count below zero.
    explicit WaitCompletion(std::shared_ptr<const detail::Completion> c) : completion(std::move(c)) {}
    std::shared_ptr<const detail::Completion> completion;
    bool await_ready() const { return !completion || completion->IsDone(); }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

}  // namespace eng
