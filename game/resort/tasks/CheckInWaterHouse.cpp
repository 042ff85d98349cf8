/*
 * Reserves a room in the chosen water house and points the tourist at the house itself.
 */
#include "game/resort/tasks/CheckInWaterHouse.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/resort/WaterHouseFacility.h"

namespace game {

void CheckInWaterHouse::OnStart() {
    if (WaterHouseFacility* house = ComponentOn<WaterHouseFacility>(facility.Value()))
        target.SetValue(house->transform());
}

eng::TaskStatus CheckInWaterHouse::OnUpdate() {
    WaterHouseFacility* house = ComponentOn<WaterHouseFacility>(facility.Value());
    // Testing and reserving happen in one update with no wait between; a full house fails with its
    // count unchanged.
    if (!house || house->CheckCheckInFull()) return eng::TaskStatus::Failure;
    house->CheckIn();
    return eng::TaskStatus::Success;
}

ENG_REGISTER_BT_TASK(CheckInWaterHouse);

}  // namespace game
