/*
 * The start takes a place in the line; after that the update only watches `IsInQueue`. Success
 * therefore means that he is no longer in the line, not that he was admitted.
 */
#include "game/resort/tasks/GotoQueue.h"

#include "engine/core/GameObject.h"
#include "game/resort/Facility.h"
#include "game/resort/FacilityQueue.h"
#include "game/resort/Tourist.h"

namespace game {

void GotoQueue::OnStart() {
    placed_ = false;
    Tourist* t = tourist();
    Facility* f = ComponentOn<Facility>(facility.Value());
    FacilityQueue* q = f ? f->facilityQueue.Get() : nullptr;
    if (!t || !q) return;
    // With no free place `placed_` stays false, and the first update fails.
    if (eng::Transform* place = q->NearByEnqueuePos()) {
        q->SuccessEnqueue(*t, place);
        placed_ = true;
    }
}

eng::TaskStatus GotoQueue::OnUpdate() {
    if (!placed_) return eng::TaskStatus::Failure;
    Tourist* t = tourist();
    if (!t || !t->IsInQueue) return eng::TaskStatus::Success;
    // The facility wakes him when it admits him (or lets its line go).
    t->WakeOnChange(WakeHandle());
    SleepUntilWoken();
    return eng::TaskStatus::Running;
}

ENG_REGISTER_BT_TASK(GotoQueue);

}  // namespace game
