/*
 * The start sends the tourist off; the update sleeps until he arrives, then waits out the settle
 * time, counted from the first update that sees him there.
 */
#include "game/resort/tasks/GotoDestination.h"

#include "engine/core/Transform.h"
#include "game/resort/Tourist.h"

namespace game {

void GotoDestination::OnStart() {
    arrived_ = false;
    startMark_ = 0.0;
    Tourist* t = tourist();
    if (eng::Transform* to = target.Value().Get(); to && t) t->MoveTo(to->position());
}

eng::TaskStatus GotoDestination::OnUpdate() {
    Tourist* t = tourist();
    eng::Transform* to = target.Value().Get();
    if (!to || !t) return eng::TaskStatus::Failure;
    // Arrival is remembered: should `IsArrival` turn false again while he settles, the wait goes
    // on instead of starting over.
    if (t->IsArrival()) {
        arrived_ = true;
    } else if (!arrived_) {
        // Nothing to do until he arrives, unless the place he walks to goes away.
        t->WakeOnChange(WakeHandle());
        SleepUntilWoken();
        WakeIfGone(to);
        return eng::TaskStatus::Running;
    }
    // A mark of 0 means the settle time has not begun.
    if (startMark_ == 0.0) startMark_ = Now();
    if (Now() - startMark_ > kSettle) return eng::TaskStatus::Success;
    SleepUntil(startMark_ + kSettle);
    WakeIfGone(to);
    return eng::TaskStatus::Running;
}

ENG_REGISTER_BT_TASK(GotoDestination);

}  // namespace game
