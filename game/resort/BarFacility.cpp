/*
 * Registers the bar as a component and facility kind; its Register hook stores it in
 * FacilityFacade's BarF, where the stools look for it.
 */
#include "game/resort/BarFacility.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/resort/FacilityFacade.h"
#include "game/resort/FacilityKind.h"

namespace game {

void BarFacility::Reflect(eng::Fields<BarFacility>& f) {
    f.Base<Facility>();
}

void BarFacility::Register() {
    FacilityFacade::Instance().BarF = this;
}

ENG_REGISTER_COMPONENT(BarFacility);
RESORT_FACILITY_KIND(BarFacility, "bar", 1);

}  // namespace game
