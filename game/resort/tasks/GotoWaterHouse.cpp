/*
 * Only registers the task type; the movement is inherited from GotoDiningRoom.
 */
#include "game/resort/tasks/GotoWaterHouse.h"

namespace game {

ENG_REGISTER_BT_TASK(GotoWaterHouse);

}  // namespace game
