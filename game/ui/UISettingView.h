#pragma once
#include "engine/core/Object.h"
#include "game/framework/UIMonoBase.h"

namespace eng {
class Button;
class Transform;
}  // namespace eng

namespace game {

// The settings page: three on/off switches that only animate (nothing is stored or applied) and
// two ways to close. A new page shows every switch on.
class UISettingView : public UIMonoBase {
    ENG_COMPONENT(UISettingView)
public:
    // Knob positions (local x) and the background tints of the two states.
    static constexpr float kKnobOnX = 300.f;
    static constexpr float kKnobOffX = 229.f;
    static constexpr float kKnobSeconds = 0.2f;
    static constexpr float kTintSeconds = 0.1f;
    static constexpr float kOffGrey = 0.6784314f;  // 173 of 255

    eng::Handle<eng::Button> closeBtn;
    eng::Handle<eng::Button> closeBtn2;
    eng::Handle<eng::Button> musicOn;
    eng::Handle<eng::Button> soundOn;
    eng::Handle<eng::Button> googleOn;
    eng::Handle<eng::Transform> musicOnIcon;
    eng::Handle<eng::Transform> soundOnIcon;
    eng::Handle<eng::Transform> googleOnIcon;
    bool isMusicOn = true;
    bool isSoundOn = true;
    bool isGoogleOn = true;

    void InitUI();
    void AddEvent();

    void OnButtonCloseClicked();
    void OnButtonMusicToggleClicked();
    void OnButtonSoundToggleClicked();
    void OnButtonGoogleToggleClicked();

    void Awake() override;

private:
    void Toggle(eng::Transform* knob, eng::Button* background, bool& isOn);
};

}  // namespace game
