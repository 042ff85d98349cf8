/*
 * Runs a drink at the bar through the shared SeatedUse steps, keeping the served flag and start
 * mark between calls.
 */
#include "game/resort/tasks/DrinkingAtBar.h"

#include "engine/core/GameObject.h"
#include "game/resort/BarFacility.h"
#include "game/resort/Tourist.h"
#include "game/resort/tasks/SeatedUse.h"

namespace game {

void DrinkingAtBar::OnStart() {
    // Cleared so a second run does not reuse the old mark.
    startMark_ = 0.0;
    served_ = SeatedUse::Start(ComponentOn<BarFacility>(bar.Value()), tourist(), UseTime);
}

eng::TaskStatus DrinkingAtBar::OnUpdate() {
    return SeatedUse::Update(*this, ComponentOn<BarFacility>(bar.Value()), tourist(), served_, startMark_,
                             UseTime.Value(), Now());
}

ENG_REGISTER_BT_TASK(DrinkingAtBar);

}  // namespace game
