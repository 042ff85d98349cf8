#include "game/battle/UIStageDetials.h"

namespace game {

// Made by name when the page manager opens page id of the same name.
ENG_REGISTER_COMPONENT(UIStageDetials);

}  // namespace game
