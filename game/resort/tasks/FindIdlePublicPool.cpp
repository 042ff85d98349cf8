/*
 * Looks up the swimming pool in the facade on start and keeps the outcome for the update to
 * report.
 */
#include "game/resort/tasks/FindIdlePublicPool.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/resort/SwimingPoolFacility.h"
#include "game/resort/FacilityFacade.h"
#include "game/resort/FacilityQueue.h"

namespace game {

void FindIdlePublicPool::OnStart() {
    found_ = false;
    SwimingPoolFacility* facility = FacilityFacade::Instance().SwimingPool.Get();
    // On this early return the target and pool variables keep their earlier values.
    if (!facility || facility->CheckFull()) return;
    FacilityQueue* queue = facility->facilityQueue.Get();
    target.SetValue(queue ? queue->GetQueueEndPos() : nullptr);
    publicPool.SetValue(facility->gameObject());
    found_ = true;
}

ENG_REGISTER_BT_TASK(FindIdlePublicPool);

}  // namespace game
