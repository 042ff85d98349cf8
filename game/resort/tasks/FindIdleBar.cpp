/*
 * Looks up the bar in the facade on start and keeps the outcome for the update to report.
 */
#include "game/resort/tasks/FindIdleBar.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/resort/BarFacility.h"
#include "game/resort/FacilityFacade.h"
#include "game/resort/FacilityQueue.h"

namespace game {

void FindIdleBar::OnStart() {
    found_ = false;
    BarFacility* facility = FacilityFacade::Instance().BarF.Get();
    // A missing or full bar leaves both shared variables as they were.
    if (!facility || facility->CheckFull()) return;
    FacilityQueue* queue = facility->facilityQueue.Get();
    target.SetValue(queue ? queue->GetQueueEndPos() : nullptr);
    Bar.SetValue(facility->gameObject());
    found_ = true;
}

ENG_REGISTER_BT_TASK(FindIdleBar);

}  // namespace game
