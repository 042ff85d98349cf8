/*
 * Keeps the list of live routines and drives each one from wait to wait. Start runs a coroutine at
 * once up to its first suspension; the awaitable there calls Park or ParkSimple, which records the
 * condition on whichever routine is current. The two frame phases then look for satisfied waits
 * and resume those routines through Run. Ended routines are only marked by Finish and leave the
 * list later in Compact.
 */
#include "engine/async/Scheduler.h"

#include <algorithm>
#include <exception>

#include "engine/async/Awaitables.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace eng {

// The owner is held twice: ownerKey is the raw address, used for comparison and to remember that
// there was an owner, while the handle tells whether that component still exists. The task owns
// the coroutine frames.
struct Scheduler::Routine {
    RoutineId id = 0;
    Task<void> task;
    const Component* ownerKey = nullptr;
    Handle<Component> owner;
    detail::Wait wait;
    bool running = false;
    bool cancelled = false;
    bool finished = false;
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() {
    StopAll();
}

RoutineId Scheduler::Start(Task<void> task, Component* owner) {
    if (!task.Valid()) return 0;
    auto r = std::make_unique<Routine>();
    r->id = nextId_++;
    r->task = std::move(task);
    r->ownerKey = owner;
    r->owner = owner;
    if (owner) ++owner->routineCount_;
    Routine& ref = *r;
    // The routine joins the list before its first run, so its own code can already be found by id.
    // The reference stays good if that code starts more routines and the vector grows, because the
    // vector holds pointers.
    routines_.push_back(std::move(r));
    Run(ref, ref.task.handle());
    return ref.id;
}

// Runs can nest, since a routine may start another; the previous current_ is put back so the outer
// one can still park afterwards.
void Scheduler::Run(Routine& r, std::coroutine_handle<> h) {
    Routine* prev = current_;
    current_ = &r;
    r.running = true;
    // Cleared so that a kind still None after resume() shows that no engine wait was recorded
    // during this run.
    r.wait.kind = detail::WaitKind::None;
    h.resume();
    r.running = false;
    current_ = prev;
    if (r.task.Done()) {
        // Only an exception that escaped the outermost task is found here; one from an awaited
        // task is first rethrown into the task awaiting it.
        if (auto err = r.task.handle().promise().error) {
            try {
                std::rethrow_exception(err);
            } catch (const std::exception& e) {
                Log::Error(std::string("Routine failed: ") + e.what());
            } catch (...) {
                Log::Error("Routine failed");
            }
        }
        Finish(r);
    } else if (r.cancelled) {
        Finish(r);
    } else if (r.wait.kind == detail::WaitKind::None) {
        Log::Error("Routine suspended on something that is not an engine wait; it is stopped");
        Finish(r);
    }
}

// The finished flag is set before the frames are destroyed, because destructors in them may call
// back into the scheduler, and a second Finish must then do nothing. The list entry itself stays,
// so a caller looping by index keeps its place.
void Scheduler::Finish(Routine& r) {
    if (r.finished) return;
    r.finished = true;
    if (Component* o = r.owner.Get()) --o->routineCount_;
    r.wait = detail::Wait{};
    r.task = Task<void>();  // destroys the whole chain of frames
    needsCompact_ = true;
}

void Scheduler::Park(detail::Wait wait) {
    if (!current_) {
        Log::Error("A routine waited outside the frame loop; it will not resume");
        return;
    }
    current_->wait = std::move(wait);
}

void Scheduler::ParkSimple(detail::WaitKind kind, std::uint64_t frame, double until,
                           std::coroutine_handle<> h) {
    if (!current_) {
        Log::Error("A routine waited outside the frame loop; it will not resume");
        return;
    }
    detail::Wait& w = current_->wait;
    w.kind = kind;
    w.frame = frame;
    w.until = until;
    w.resume = h;
    // Run resets only the kind, so a predicate or completion from an earlier wait would otherwise
    // stay alive with whatever it holds.
    if (w.pred) w.pred = nullptr;
    if (w.completion) w.completion.reset();
}

void Scheduler::Stop(RoutineId id) {
    for (auto& r : routines_) {
        if (r->id != id || r->finished) continue;
        // A coroutine that is executing cannot have its frame destroyed beneath it. It is flagged
        // instead, and Run finishes it at its next suspension or when it ends.
        if (r->running)
            r->cancelled = true;
        else
            Finish(*r);
        return;
    }
}

void Scheduler::StopOwnedBy(const Component* owner) {
    // The owner's count makes this cheap for components without live routines: the list is not
    // searched at all.
    if (!owner || owner->routineCount_ == 0) return;
    // Index loop: finishing a routine may run destructors that start or stop others.
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        Routine& r = *routines_[i];
        if (r.ownerKey != owner || r.finished) continue;
        if (r.running)
            r.cancelled = true;
        else
            Finish(r);
    }
}

void Scheduler::StopAll() {
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        Routine& r = *routines_[i];
        if (r.running)
            r.cancelled = true;
        else
            Finish(r);
    }
    Compact();
}

bool Scheduler::Ready(const Routine& r, const TimeState& t) {
    switch (r.wait.kind) {
        case detail::WaitKind::NextFrame:
            return t.frameCount >= r.wait.frame;
        case detail::WaitKind::GameTime:
            // The small tolerance absorbs rounding in summed frame times. Ten steps of 0.1 add up
            // to 0.9999999999999999, which still satisfies a wait until 1.0.
            return t.time + 1e-9 >= r.wait.until;
        case detail::WaitKind::RealTime:
            return t.unscaledTime + 1e-9 >= r.wait.until;
        case detail::WaitKind::Until:
            return r.wait.pred && r.wait.pred();
        case detail::WaitKind::Completion:
            return !r.wait.completion || r.wait.completion->IsDone();
        // End-of-frame waits are refused here, so the normal phase passes over them;
        // ResumeEndOfFrame checks for that kind itself.
        case detail::WaitKind::EndOfFrame:
        case detail::WaitKind::None:
            return false;
    }
    return false;
}

void Scheduler::ResumeFrame() {
    const TimeState& t = Engine::Get().timeState();
    // The count is taken once, so routines started during this pass are not examined in it. They
    // have already run to their first wait inside Start.
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Routine& r = *routines_[i];
        if (r.finished || r.running) continue;
        // An owner was given but no longer exists, so the routine ends here and its code never
        // resumes against a destroyed component.
        if (r.ownerKey && !r.owner) {
            Finish(r);
            continue;
        }
        if (Ready(r, t)) Run(r, r.wait.resume);
    }
    if (needsCompact_) Compact();
}

void Scheduler::ResumeEndOfFrame() {
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Routine& r = *routines_[i];
        if (r.finished || r.running || r.wait.kind != detail::WaitKind::EndOfFrame) continue;
        if (r.ownerKey && !r.owner) {
            Finish(r);
            continue;
        }
        Run(r, r.wait.resume);
    }
    if (needsCompact_) Compact();
}

// remove_if keeps the remaining entries in order, so routines continue to be resumed in the order
// they were started.
void Scheduler::Compact() {
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](const std::unique_ptr<Routine>& r) { return r->finished; }),
                    routines_.end());
    needsCompact_ = false;
}

std::size_t Scheduler::Count() const {
    return static_cast<std::size_t>(std::count_if(
        routines_.begin(), routines_.end(), [](const std::unique_ptr<Routine>& r) { return !r->finished; }));
}

bool Scheduler::IsRunning(RoutineId id) const {
    return std::any_of(routines_.begin(), routines_.end(),
                       [id](const std::unique_ptr<Routine>& r) { return r->id == id && !r->finished; });
}

RoutineId StartDetached(Task<void> task) {
    // With a null owner the owner checks in the frame phases are skipped, and StopOwnedBy cannot
    // match the routine.
    return Engine::Get().scheduler().Start(std::move(task), nullptr);
}

namespace detail {
void SuspendCurrent(Wait wait) {
    Engine::Get().scheduler().Park(std::move(wait));
}
}  // namespace detail

void NextFrame::await_suspend(std::coroutine_handle<> h) const {
    Engine& e = Engine::Get();
    // A routine that suspends in frame 10 waits for frame 11, so it cannot resume twice in one
    // frame even if the normal phase is still to come.
    e.scheduler().ParkSimple(detail::WaitKind::NextFrame, e.timeState().frameCount + 1, 0.0, h);
}

void Seconds::await_suspend(std::coroutine_handle<> h) const {
    Engine& e = Engine::Get();
    // The deadline is fixed at suspension: 0.5 seconds awaited at time 2.0 ends at 2.5, resumed by
    // the first normal phase that reaches it.
    e.scheduler().ParkSimple(detail::WaitKind::GameTime, 0, e.timeState().time + seconds, h);
}

void RealSeconds::await_suspend(std::coroutine_handle<> h) const {
    Engine& e = Engine::Get();
    e.scheduler().ParkSimple(detail::WaitKind::RealTime, 0, e.timeState().unscaledTime + seconds, h);
}

void Until::await_suspend(std::coroutine_handle<> h) const {
    detail::Wait w;
    w.kind = detail::WaitKind::Until;
    w.pred = pred;
    w.resume = h;
    detail::SuspendCurrent(std::move(w));
}

void EndOfFrame::await_suspend(std::coroutine_handle<> h) const {
    detail::Wait w;
    w.kind = detail::WaitKind::EndOfFrame;
    w.resume = h;
    detail::SuspendCurrent(std::move(w));
}

void WaitCompletion::await_suspend(std::coroutine_handle<> h) const {
    detail::Wait w;
    w.kind = detail::WaitKind::Completion;
    w.completion = completion;
    w.resume = h;
    detail::SuspendCurrent(std::move(w));
}

}  // namespace eng
