/*
 * Enters the restaurant in the facade once SeatedFacility, which does the seating and serving, has
 * loaded the config row and finished its start.
 */
#include "game/resort/RestrantFacility.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/resort/FacilityFacade.h"
#include "game/resort/FacilityKind.h"

namespace game {

void RestrantFacility::Reflect(eng::Fields<RestrantFacility>& f) {
    f.Base<Facility>();
}

void RestrantFacility::Register() {
    FacilityFacade::Instance().Restrant = this;
}

ENG_REGISTER_COMPONENT(RestrantFacility);
RESORT_FACILITY_KIND(RestrantFacility, "restaurant", 2);

}  // namespace game
