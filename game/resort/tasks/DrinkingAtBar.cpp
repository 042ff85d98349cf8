#include "game/resort/tasks/DrinkingAtBar.h"

#include "engine/core/GameObject.h"
#include "game/resort/BarFacility.h"
#include "game/resort/Tourist.h"

namespace game {

void DrinkingAtBar::OnStart() {
    startMark_ = 0.0;
    served_ = false;
    BarFacility* place = ComponentOn<BarFacility>(bar.Value());
    Tourist* t = tourist();
    if (!place || !t) return;
    UseTime.SetPrivateValue(place->UseTime);
    place->Serve(*t);
    served_ = true;
}

eng::TaskStatus DrinkingAtBar::OnUpdate() {
    BarFacility* place = ComponentOn<BarFacility>(bar.Value());
    Tourist* t = tourist();
    // The place went away (its model was replaced) while he was in it.
    if (!served_ || !place || !t) return eng::TaskStatus::Failure;
    if (startMark_ == 0.0) startMark_ = Now();
    if (static_cast<double>(UseTime.Value()) < Now() - startMark_) {
        place->FinishToExit(*t);
        return eng::TaskStatus::Success;
    }
    return eng::TaskStatus::Running;
}

ENG_REGISTER_BT_TASK(DrinkingAtBar);

}  // namespace game
