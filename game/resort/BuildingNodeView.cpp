/*
 * Registers the node view so that it can be created as a component.
 */
#include "game/resort/BuildingNodeView.h"

#include "engine/assets/ComponentRegistry.h"

namespace game {

ENG_REGISTER_COMPONENT(BuildingNodeView);

}  // namespace game
