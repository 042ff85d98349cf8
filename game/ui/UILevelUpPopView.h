#pragma once
#include "engine/core/Object.h"
#include "game/framework/UIMonoBase.h"

namespace eng {
class Button;
class Image;
class Text;
}  // namespace eng

namespace game {

// Shows the reward of a level-up; the bonus button pays twice the reward once more, the close
// area just closes.
class UILevelUpPopView : public UIMonoBase {
    ENG_COMPONENT(UILevelUpPopView)
public:
    static constexpr int kPageId = 9;
    static constexpr const char* kPathClose = "Root/closebg_2";
    static constexpr const char* kPathBonus = "Root/UI_AllProfit/Button_SignOut";
    static constexpr const char* kPathBonusText =
        "Root/UI_AllProfit/Button_SignOut/UI_ADDollar/Text_ADDollar_7";
    static constexpr const char* kPathReward = "Root/UI_AllProfit/UI_Reward_Money/Text_Reward_9";

    eng::Handle<eng::Image> image_closebg_2;
    eng::Handle<eng::Button> button_Button_SignOut;
    eng::Handle<eng::Text> text_Text_ADDollar_7;
    eng::Handle<eng::Text> text_Text_Reward_9;
    int _tempReward = 0;

    void Awake() override;
    void InitUI();
    void AddEvent();
    void SetReward(int reward);
    void OnButton_SignOutClicked();
    void OnButton_Close();

private:
    // The page closes at the end of the frame: a second press before then must not pay again.
    bool _done = false;
};

}  // namespace game
