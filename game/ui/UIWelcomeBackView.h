#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Object.h"
#include "game/framework/UIMonoBase.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

namespace game {

// Shows the time away and the money it earned; the collect button closes the page. The money is
// already in the record (booked and saved at the start), so closing, or a crash while the page is
// open, neither pays again nor loses it.
class UIWelcomeBackView : public UIMonoBase {
    ENG_COMPONENT(UIWelcomeBackView)
public:
    static constexpr int kPageId = 10;
    static constexpr const char* kPathAway = "Root/Panel/Text_Away";
    static constexpr const char* kPathAmount = "Root/Panel/UI_Amount/Text_Amount";
    static constexpr const char* kPathCollect = "Root/Panel/Button_Collect";

    eng::Handle<eng::Text> text_Away;
    eng::Handle<eng::Text> text_Amount;
    eng::Handle<eng::Button> button_Collect;

    void Awake() override;
    void OnButton_CollectClicked();

    // "2 h 5 min", "3 min 20 s", "45 s".
    static std::string AwayText(std::int64_t seconds);

private:
    bool _done = false;
};

}  // namespace game
