#pragma once
#include "game/resort/Facility.h"

namespace game {

// The beach as a place of its own: a facility without behaviour of its own.
class BeachFacility : public Facility {
    ENG_COMPONENT(BeachFacility)
public:
    static void Reflect(eng::Fields<BeachFacility>& f);
};

}  // namespace game
