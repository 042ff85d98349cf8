#pragma once
#include <string_view>

#include "engine/core/Component.h"

namespace eng {
class Button;
}

namespace game {

class UIMainMenuView;

// A simple player for balancing runs: whenever one or more upgrades are affordable it clicks the
// cheapest of them (build before speed before people on a tie), pressing the button on screen the
// way a finger would. A level-up popup is taken with its bonus button. It reads the prices from
// the buttons and acts at most once per thinkSeconds of game time.
class AutoPlayer : public eng::Component {
    ENG_COMPONENT(AutoPlayer)
public:
    float thinkSeconds = 0.25f;

    void Update() override;
    int clicks() const { return _clicks; }

    // The cheapest affordable upgrade's button on the view and its kind; nullptr when none is.
    static eng::Button* ChooseUpgrade(UIMainMenuView& view, int money, std::string_view* kind = nullptr);
    // A press and release at the middle of the button, through the UI's event system.
    static bool Click(eng::Button& button);

private:
    double _next = 0.0;
    int _clicks = 0;
};

}  // namespace game
