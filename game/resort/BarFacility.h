#pragma once
#include "game/resort/SeatedFacility.h"

namespace game {

// The resort's bar: guests drink on the stools (BarSeat) of its model.
class BarFacility : public SeatedFacility {
    ENG_COMPONENT(BarFacility)
public:
    using DiningSeat = SeatedFacility::DiningSeat;
    static void Reflect(eng::Fields<BarFacility>& f);

protected:
    void Register() override;
};

}  // namespace game
