/*
 * Keeps a component's enabled state, update pausing and routines in step with the engine's lists
 * and scheduler. SetEnabled records the wish first and runs hooks just while the object is active;
 * kEnabledCalled pairs OnEnable with OnDisable.
 */
#include "engine/core/Component.h"

#include "engine/async/Scheduler.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace eng {

Component::Component() = default;
Component::~Component() = default;

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (!gameObject_ || !gameObject_->activeInHierarchy() || (flags_ & kDestroyed)) return;
    Engine& e = Engine::Get();
    if (on && !(flags_ & kEnabledCalled)) {
        // Set before the hook runs, so an OnEnable that disables its own component gets the
        // matching OnDisable.
        flags_ |= kEnabledCalled;
        e.OnComponentEnabled(this);
        OnEnable();
    } else if (!on && (flags_ & kEnabledCalled)) {
        flags_ &= static_cast<std::uint8_t>(~kEnabledCalled);
        // The engine drops the update entries and stops the component's routines before OnDisable
        // runs.
        e.OnComponentDisabled(this);
        OnDisable();
    }
}

void Component::PauseUpdate(bool paused) {
    if (updatePaused_ == paused) return;
    updatePaused_ = paused;
    // Without an entry the flag simply waits: OnComponentEnabled reads it when it makes one.
    if (updateIndex_ >= 0) Engine::Get().RefreshUpdate(this);
}

RoutineId Component::StartRoutine(Task<void> task) {
    if (!gameObject_ || !gameObject_->activeInHierarchy()) {
        // Same rule as deactivation: a routine never runs on an inactive owner.
        return 0;
    }
    return Engine::Get().scheduler().Start(std::move(task), this);
}

void Component::StopRoutine(RoutineId id) {
    Engine::Get().scheduler().Stop(id);
}

void Component::StopAllRoutines() {
    Engine::Get().scheduler().StopOwnedBy(this);
}

}  // namespace eng
