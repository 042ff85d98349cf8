/*
 * Defines the coroutine type and the hand-over of control between an awaiting task and the one it
 * awaits. Creating a task only builds a suspended frame. Awaiting it stores the parent as
 * continuation and jumps into the child; when the child ends, its final awaiter jumps back, and
 * await_resume delivers the result or rethrows the stored exception. Each Task object solely owns
 * its frame, so tasks can be moved but not copied.
 */
#pragma once
// Routines are C++20 coroutines returning Task<T>. A Task starts when it is started as a routine
// (Component::StartRoutine / StartDetached) or awaited by another task; the awaiting frame owns the
// awaited one, so cancelling a routine destroys its whole chain of frames.
#include <coroutine>
#include <exception>
#include <optional>
#include <utility>

namespace eng {

namespace detail {
// Runs when a coroutine body has ended and passes control straight to the waiting parent. An
// outermost task has no parent; the no-op handle then lets the original resume() call return.
// Because the frame stays suspended here, its result, error and done state can still be read until
// the Task destroys it.
template <class Promise>
struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> h) noexcept {
        auto c = h.promise().continuation;
        return c ? c : std::noop_coroutine();
    }
    void await_resume() noexcept {}
};

struct PromiseBase {
    std::coroutine_handle<> continuation;
    std::exception_ptr error;
    std::suspend_always initial_suspend() noexcept { return {}; }
    // The exception is kept rather than thrown out of resume(); whoever awaits or runs the task
    // picks it up later.
    void unhandled_exception() noexcept { error = std::current_exception(); }
};
}  // namespace detail

template <class T = void>
class [[nodiscard]] Task {
public:
    struct promise_type : detail::PromiseBase {
        // Empty until co_return supplies a value, so T needs no default constructor.
        std::optional<T> value;
        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        detail::FinalAwaiter<promise_type> final_suspend() noexcept { return {}; }
        template <class U>
        void return_value(U&& v) {
            value.emplace(std::forward<U>(v));
        }
    };

    Task() = default;
    explicit Task(std::coroutine_handle<promise_type> h) : h_(h) {}
    Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Task& operator=(Task&& o) noexcept {
        // Without this test, a self-assignment would destroy the very frame it is meant to keep.
        if (this != &o) {
            Reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Task() { Reset(); }

    bool Valid() const { return static_cast<bool>(h_); }
    bool Done() const { return !h_ || h_.done(); }

    bool await_ready() const noexcept { return !h_ || h_.done(); }
    // The continuation must be set before the child runs, since the child may finish without
    // suspending. Returning the handle transfers control instead of nesting a resume() call, so
    // long await chains do not deepen the stack.
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
        h_.promise().continuation = parent;
        return h_;
    }
    // The value is moved out of the frame, so a task's result can be taken once.
    T await_resume() {
        if (h_.promise().error) std::rethrow_exception(h_.promise().error);
        return std::move(*h_.promise().value);
    }

    // Gives up ownership: the destructor no longer destroys the frame, and the caller must.
    std::coroutine_handle<> Release() { return std::exchange(h_, {}); }
    std::coroutine_handle<promise_type> handle() const { return h_; }

private:
    void Reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    std::coroutine_handle<promise_type> h_;
};

// A separate specialisation is needed because a promise type may not declare both return_value and
// return_void.
template <>
class [[nodiscard]] Task<void> {
public:
    struct promise_type : detail::PromiseBase {
        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        detail::FinalAwaiter<promise_type> final_suspend() noexcept { return {}; }
        void return_void() {}
    };

    Task() = default;
    explicit Task(std::coroutine_handle<promise_type> h) : h_(h) {}
    Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            Reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Task() { Reset(); }

    bool Valid() const { return static_cast<bool>(h_); }
    bool Done() const { return !h_ || h_.done(); }

    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
        h_.promise().continuation = parent;
        return h_;
    }
    void await_resume() {
        // Awaiting an empty task does not suspend and arrives here without a frame, hence the
        // handle test.
        if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
    }

    std::coroutine_handle<promise_type> handle() const { return h_; }

private:
    void Reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    std::coroutine_handle<promise_type> h_;
};

}  // namespace eng
