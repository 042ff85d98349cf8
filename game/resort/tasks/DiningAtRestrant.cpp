#include "game/resort/tasks/DiningAtRestrant.h"

#include "engine/core/GameObject.h"
#include "game/resort/RestrantFacility.h"
#include "game/resort/Tourist.h"

namespace game {

void DiningAtRestrant::OnStart() {
    startMark_ = 0.0;
    served_ = false;
    RestrantFacility* place = ComponentOn<RestrantFacility>(bar.Value());
    Tourist* t = tourist();
    if (!place || !t) return;
    UseTime.SetPrivateValue(place->UseTime);
    place->Serve(*t);
    served_ = true;
}

eng::TaskStatus DiningAtRestrant::OnUpdate() {
    RestrantFacility* place = ComponentOn<RestrantFacility>(bar.Value());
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

ENG_REGISTER_BT_TASK(DiningAtRestrant);

}  // namespace game
