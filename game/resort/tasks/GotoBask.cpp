/*
 * The start claims the lounger and the update times the stay. `lying_` links the two: it is set
 * only once the lounger is taken, so a start that gave up makes the first update fail. The clock
 * begins at the first update, not at the claim.
 */
#include "game/resort/tasks/GotoBask.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/resort/SunshineSeat.h"
#include "game/resort/Tourist.h"

namespace game {

void GotoBask::OnStart() {
    startMark_ = 0.0;
    lying_ = false;
    SunshineSeat* seat = ComponentOn<SunshineSeat>(longChairObject.Value());
    Tourist* t = tourist();
    if (!seat || !t) return;
    // Two tourists may have picked the same free lounger; the one who got there first keeps it.
    if (seat->CurrentUser && seat->CurrentUser.Get() != t) return;
    UseTime.SetPrivateValue(seat->UseTime);
    seat->SetTourist(*t);
    t->LyingAt(seat->transform());
    lying_ = true;
}

eng::TaskStatus GotoBask::OnUpdate() {
    SunshineSeat* seat = ComponentOn<SunshineSeat>(longChairObject.Value());
    Tourist* t = tourist();
    if (!lying_ || !seat || !t) return eng::TaskStatus::Failure;
    if (startMark_ == 0.0) startMark_ = Now();
    // The comparison is strict: begun at 100 with a use time of 10, the stay still runs at 110 and
    // ends at the first update after that.
    if (static_cast<double>(UseTime.Value()) < Now() - startMark_) {
        // FindIdlelLongueChair turns down a lounger that has a user, so this one has to be freed
        // here.
        seat->CurrentUser.Reset();
        t->PayMoney(seat);
        return eng::TaskStatus::Success;
    }
    SleepUntilUsed(startMark_, UseTime.Value(), seat);
    return eng::TaskStatus::Running;
}

ENG_REGISTER_BT_TASK(GotoBask);

}  // namespace game
