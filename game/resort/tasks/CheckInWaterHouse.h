#pragma once
#include "game/resort/tasks/TouristTask.h"

namespace game {

// Reserves a room in the water house in `facility` and sets `target` to the house itself. Fails
// when its reservations are full.
class CheckInWaterHouse : public TouristTask {
    ENG_BT_TASK(CheckInWaterHouse)
public:
    eng::SharedObject facility;
    eng::SharedTransform target;
    static void Reflect(eng::BtFields<CheckInWaterHouse>& f) {
        f.Add("facility", &CheckInWaterHouse::facility).Add("target", &CheckInWaterHouse::target);
    }

protected:
    void OnStart() override;
    eng::TaskStatus OnUpdate() override;
};

}  // namespace game
