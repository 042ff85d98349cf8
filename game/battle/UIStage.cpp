#include "game/battle/UIStage.h"
#include "game/ui/UIPageRegistry.h"

namespace game {

// Made by name when the page manager opens page id of the same name.
UI_REGISTER_PAGE(UIStage);

}  // namespace game
