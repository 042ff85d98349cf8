#include "game/battle/UIStageResult.h"

namespace game {

// Made by name when the page manager opens page id of the same name.
ENG_REGISTER_COMPONENT(UIStageResult);

}  // namespace game
