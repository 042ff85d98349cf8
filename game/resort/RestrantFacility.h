#pragma once
#include "game/resort/SeatedFacility.h"

namespace game {

// The resort's restaurant: guests dine at the tables (DiningTable) of its model.
class RestrantFacility : public SeatedFacility {
    ENG_COMPONENT(RestrantFacility)
public:
    using DiningSeat = SeatedFacility::DiningSeat;
    static void Reflect(eng::Fields<RestrantFacility>& f);

protected:
    void Register() override;
};

}  // namespace game
