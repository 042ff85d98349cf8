/*
 * Looks up the restaurant in the facade on start and keeps the outcome for the update to report.
 */
#include "game/resort/tasks/FindIdleDiningRoom.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/resort/RestrantFacility.h"
#include "game/resort/FacilityFacade.h"
#include "game/resort/FacilityQueue.h"

namespace game {

void FindIdleDiningRoom::OnStart() {
    found_ = false;
    RestrantFacility* facility = FacilityFacade::Instance().Restrant.Get();
    if (!facility || facility->CheckFull()) return;
    FacilityQueue* queue = facility->facilityQueue.Get();
    // Without a queue the target becomes null, yet the search still counts as successful.
    target.SetValue(queue ? queue->GetQueueEndPos() : nullptr);
    DiningRoom.SetValue(facility->gameObject());
    found_ = true;
}

ENG_REGISTER_BT_TASK(FindIdleDiningRoom);

}  // namespace game
