#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace eng {

namespace detail {
// Anything a routine can wait on that completes later (asset operations, timers of other systems).
class Completion {
public:
    virtual ~Completion() = default;
    virtual bool IsDone() const = 0;
};

enum class WaitKind : std::uint8_t { None, NextFrame, GameTime, RealTime, Until, EndOfFrame, Completion };

struct Wait {
    WaitKind kind = WaitKind::None;
    std::uint64_t frame = 0;
    double until = 0.0;
    std::function<bool()> pred;
    std::shared_ptr<const Completion> completion;
    std::coroutine_handle<> resume;
};

// Called by the awaitables: parks the running routine until the wait is satisfied.
void SuspendCurrent(Wait wait);
}  // namespace detail

// Runs every routine. Resumption happens only inside the frame loop, on the main thread.
class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    RoutineId Start(Task<void> task, Component* owner);
    void Stop(RoutineId id);
    void StopOwnedBy(const Component* owner);
    void StopAll();
    // Frame phases: the normal resumption point and the end-of-frame one.
    void ResumeFrame();
    void ResumeEndOfFrame();
    std::size_t Count() const;
    bool IsRunning(RoutineId id) const;

    void Park(detail::Wait wait);
    // Cheap paths for the common waits (no function or shared state to move).
    void ParkSimple(detail::WaitKind kind, std::uint64_t frame, double until, std::coroutine_handle<> h);

private:
    struct Routine;
    void Run(Routine& r, std::coroutine_handle<> h);
    void Finish(Routine& r);
    static bool Ready(const Routine& r, const TimeState& t);
    void Compact();
    std::vector<std::unique_ptr<Routine>> routines_;
    Routine* current_ = nullptr;
    RoutineId nextId_ = 1;
    bool needsCompact_ = false;
};

// A routine with no owner: it runs to completion (or until the engine goes down).
RoutineId StartDetached(Task<void> task);

}  // namespace eng
