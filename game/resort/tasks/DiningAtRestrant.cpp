/*
 * Runs a restaurant meal through the shared SeatedUse steps, carrying the served flag and start
 * mark from the start into the updates.
 */
#include "game/resort/tasks/DiningAtRestrant.h"

#include "engine/core/GameObject.h"
#include "game/resort/RestrantFacility.h"
#include "game/resort/Tourist.h"
#include "game/resort/tasks/SeatedUse.h"

namespace game {

void DiningAtRestrant::OnStart() {
    // Cleared so a repeated run does not inherit the previous mark.
    startMark_ = 0.0;
    served_ = SeatedUse::Start(ComponentOn<RestrantFacility>(bar.Value()), tourist(), UseTime);
}

eng::TaskStatus DiningAtRestrant::OnUpdate() {
    return SeatedUse::Update(*this, ComponentOn<RestrantFacility>(bar.Value()), tourist(), served_,
                             startMark_, UseTime.Value(), Now());
}

ENG_REGISTER_BT_TASK(DiningAtRestrant);

}  // namespace game
