/*
 * Supplies the picking step for each kind of the search template and registers the five resulting
 * tasks. A pick returns an object and a first target; the template tests the object alone, so an
 * empty result means failure. Bar, dining room and pool share one helper, while houses come from
 * the idle list and loungers from the facade.
 */
#include "game/resort/tasks/FindIdlePlace.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "game/resort/BarFacility.h"
#include "game/resort/FacilityFacade.h"
#include "game/resort/FacilityQueue.h"
#include "game/resort/RestrantFacility.h"
#include "game/resort/SunshineSeat.h"
#include "game/resort/SwimingPoolFacility.h"
#include "game/resort/Tourist.h"
#include "game/resort/WaterHouseFacility.h"

namespace game {

namespace {
// A facility with a line: its object and the tail of its line, unless it is full.
IdlePlace LineOf(Facility* facility) {
    if (!facility || facility->CheckFull()) return {};
    FacilityQueue* queue = facility->facilityQueue.Get();
    // A facility without a queue still counts as found, with a null target.
    return {facility->gameObject(), queue ? queue->GetQueueEndPos() : nullptr};
}
}  // namespace

IdlePlace IdleBar::Pick() {
    return LineOf(FacilityFacade::Instance().BarF.Get());
}
IdlePlace IdleDiningRoom::Pick() {
    return LineOf(FacilityFacade::Instance().Restrant.Get());
}
IdlePlace IdlePublicPool::Pick() {
    return LineOf(FacilityFacade::Instance().SwimingPool.Get());
}

IdlePlace IdleWaterHouse::Pick() {
    auto& idle = FacilityFacade::Instance().IdleWaterHouses;
    // Dead handles are dropped first, so the random index cannot land on one.
    std::erase_if(idle, [](const eng::Handle<WaterHouseFacility>& h) { return !h; });
    if (idle.empty()) return {};
    WaterHouseFacility* house =
        idle[static_cast<std::size_t>(eng::Random::Range(0, static_cast<int>(idle.size())))].Get();
    return {house->gameObject(), house->CheckInTrans.Get()};
}

IdlePlace IdleLongueChair::Pick() {
    SunshineSeat* seat = FacilityFacade::Instance().GetIdleSunshineSeat();
    // A seat that has a user is treated as no seat found.
    if (!seat || seat->CurrentUser) return {};
    return {seat->gameObject(), seat->transform()};
}

ENG_REGISTER_BT_TASK(FindIdleBar);
ENG_REGISTER_BT_TASK(FindIdleDiningRoom);
ENG_REGISTER_BT_TASK(FindIdlePublicPool);
ENG_REGISTER_BT_TASK(FindIdleWaterHouse);
ENG_REGISTER_BT_TASK(FindIdlelLongueChair);

}  // namespace game
