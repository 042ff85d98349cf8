/*
 * Draws a random house from the facade's idle list on start and keeps the outcome for the update.
 */
#include "game/resort/tasks/FindIdleWaterHouse.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "game/resort/FacilityFacade.h"
#include "game/resort/WaterHouseFacility.h"

namespace game {

void FindIdleWaterHouse::OnStart() {
    found_ = false;
    target.SetValue(nullptr);
    auto& idle = FacilityFacade::Instance().IdleWaterHouses;
    // Removes handles of destroyed houses from the shared list itself, so the house drawn below
    // can be used without a null test.
    std::erase_if(idle, [](const eng::Handle<WaterHouseFacility>& h) { return !h; });
    if (idle.empty()) return;
    WaterHouseFacility* house = idle[static_cast<std::size_t>(eng::Random::Range(0, static_cast<int>(idle.size())))].Get();
    target.SetValue(house->CheckInTrans);
    faclity.SetValue(house->gameObject());
    found_ = true;
}

ENG_REGISTER_BT_TASK(FindIdleWaterHouse);

}  // namespace game
