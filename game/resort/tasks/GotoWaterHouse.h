#pragma once
#include "game/resort/tasks/GotoDiningRoom.h"

namespace game {

// The same straight move as GotoDiningRoom, named for the way into a water house.
class GotoWaterHouse : public GotoDiningRoom {
    ENG_BT_TASK(GotoWaterHouse)
public:
    static void Reflect(eng::BtFields<GotoWaterHouse>& f) { f.Base<GotoDiningRoom>(); }
};

}  // namespace game
