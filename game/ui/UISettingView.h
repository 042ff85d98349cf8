#pragma once
#include "engine/core/Object.h"
#include "game/framework/UIMonoBase.h"

namespace eng {
class Button;
class Transform;
}  // namespace eng

namespace game {

// The settings page: the music and sound switches (stored and applied by the sound manager, and
// shown as stored when the page opens), a Google Play switch only where there is Google Play,
// and two ways to close.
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

    // Whether this build runs where Google Play is.
    static constexpr bool kHasGooglePlay =
#ifdef __ANDROID__
        true;
#else
        false;
#endif
    static constexpr const char* kPathGoogleRow = "Root/UI_AllProfit/UI_GoogleSet";

private:
    // The switch drawn in its state at once, without the animation.
    void Place(eng::Transform* knob, eng::Button* background, bool isOn);
    void Toggle(eng::Transform* knob, eng::Button* background, bool& isOn);
};

}  // namespace game
