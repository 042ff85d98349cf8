#pragma once
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"

namespace game {

// For runs without a player at the keys: enters a battle from the resort at a game time and
// takes the result page after a few seconds, as a player pressing the button would.
class BattleAutoPilot : public eng::Component {
    ENG_COMPONENT(BattleAutoPilot)
public:
    // Game time of the battle; the first moment the resort is ready from then on.
    double battleAt = 0.0;
    // Game seconds the result page stays before it is taken.
    double resultAfter = 3.0;

    void Update() override;
    bool entered() const { return _entered; }

private:
    bool _entered = false;
    double _resultSince = -1.0;
    bool _taken = false;
};

}  // namespace game
