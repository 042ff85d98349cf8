#include "game/battle/BattleUnit.h"

namespace game {

ENG_REGISTER_COMPONENT(BattleUnit);

}  // namespace game
