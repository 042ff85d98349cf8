/*
 * Registers the beach component, whose reflected fields are those of Facility alone.
 */
#include "game/resort/BeachFacility.h"

#include "engine/assets/ComponentRegistry.h"

namespace game {

void BeachFacility::Reflect(eng::Fields<BeachFacility>& f) {
    f.Base<Facility>();
}

ENG_REGISTER_COMPONENT(BeachFacility);

}  // namespace game
