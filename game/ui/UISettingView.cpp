/*
 * Awake finds the widgets, hooks the buttons, takes the stored states from SoundMgr into the flags
 * and has Place draw them. A press then runs through Toggle, which animates the switch and flips
 * its flag, after which the music and sound handlers pass the new value to SoundMgr. A widget that
 * was not found leaves out only its own part.
 */
#include "game/ui/UISettingView.h"

#include <glm/glm.hpp>

#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/resources/SoundMgr.h"
#include "game/ui/EUIPageID.h"
#include "game/ui/FindWidget.h"
#include "game/ui/UIMgr.h"

namespace game {

void UISettingView::Awake() {
    InitUI();
    AddEvent();
    // Without a sound manager the flags keep their default, which is on.
    if (SoundMgr::HasInstance()) {
        isMusicOn = SoundMgr::Instance().musicOn();
        isSoundOn = SoundMgr::Instance().soundOn();
    }
    Place(musicOnIcon.Get(), musicOn.Get(), isMusicOn);
    Place(soundOnIcon.Get(), soundOn.Get(), isSoundOn);
    if (!kHasGooglePlay)
        if (eng::Transform* row = transform()->Find(kPathGoogleRow)) row->gameObject()->SetActive(false);
}

void UISettingView::Place(eng::Transform* knob, eng::Button* background, bool isOn) {
    // Changes x alone, so the knob keeps the height the layout gave it.
    if (knob) {
        glm::vec3 p = knob->localPosition;
        p.x = isOn ? kKnobOnX : kKnobOffX;
        knob->localPosition = p;
    }
    eng::Image* image = background ? background->gameObject()->GetComponent<eng::Image>() : nullptr;
    if (image) image->color = isOn ? glm::vec4(1.f) : glm::vec4(kOffGrey, kOffGrey, kOffGrey, 1.f);
}

// The paths name objects below the page's root, so renaming one in the layout needs the same
// change here. AddEvent reads these handles and must run afterwards.
void UISettingView::InitUI() {
    const eng::Transform* root = transform();
    constexpr const char* who = "UISettingView";
    closeBtn = FindWidget<eng::Button>(root, "Root/UI_AllProfit/Button_Back/Button_SignOut_BG_11", who);
    closeBtn2 = FindWidget<eng::Button>(root, "Root/Icon_Close_15", who);
    musicOn = FindWidget<eng::Button>(root, "Root/UI_AllProfit/UI_Music_Setting/Icon_Switch_BG", who);
    soundOn = FindWidget<eng::Button>(root, "Root/UI_AllProfit/UI_Sound_Setting/Icon_Switch_BG", who);
    googleOn = FindWidget<eng::Button>(root, "Root/UI_AllProfit/UI_GoogleSet/Icon_Switch_BG", who);
    musicOnIcon = FindWidget<eng::Transform>(root, "Root/UI_AllProfit/UI_Music_Setting/Icon_Switch", who);
    soundOnIcon = FindWidget<eng::Transform>(root, "Root/UI_AllProfit/UI_Sound_Setting/Icon_Switch", who);
    googleOnIcon = FindWidget<eng::Transform>(root, "Root/UI_AllProfit/UI_GoogleSet/Icon_Switch", who);
}

void UISettingView::AddEvent() {
    if (eng::Button* b = closeBtn.Get()) b->onClick.AddListener(this, &UISettingView::OnButtonCloseClicked);
    if (eng::Button* b = closeBtn2.Get()) b->onClick.AddListener(this, &UISettingView::OnButtonCloseClicked);
    if (eng::Button* b = musicOn.Get())
        b->onClick.AddListener(this, &UISettingView::OnButtonMusicToggleClicked);
    if (eng::Button* b = soundOn.Get())
        b->onClick.AddListener(this, &UISettingView::OnButtonSoundToggleClicked);
    if (eng::Button* b = googleOn.Get())
        b->onClick.AddListener(this, &UISettingView::OnButtonGoogleToggleClicked);
}

void UISettingView::OnButtonCloseClicked() {
    UIMgr::Instance().Close(static_cast<int>(EUIPageID::UISetting));
}

void UISettingView::OnButtonMusicToggleClicked() {
    Toggle(musicOnIcon.Get(), musicOn.Get(), isMusicOn);
    if (SoundMgr::HasInstance()) SoundMgr::Instance().SetMusicOn(isMusicOn);
}
void UISettingView::OnButtonSoundToggleClicked() {
    Toggle(soundOnIcon.Get(), soundOn.Get(), isSoundOn);
    if (SoundMgr::HasInstance()) SoundMgr::Instance().SetSoundOn(isSoundOn);
}
void UISettingView::OnButtonGoogleToggleClicked() {
    Toggle(googleOnIcon.Get(), googleOn.Get(), isGoogleOn);
}

void UISettingView::Toggle(eng::Transform* knob, eng::Button* background, bool& isOn) {
    // A slide still running would pull the knob towards the old end while the new one moves it.
    if (knob) eng::tween::Kill(knob);
    eng::Image* image = background ? background->gameObject()->GetComponent<eng::Image>() : nullptr;
    // The tint still running from an earlier press goes too: two presses in one frame would
    // otherwise leave whichever tint the tween manager happens to step last.
    if (image) eng::tween::Kill(image);

    const auto tint = [image](const glm::vec4& to) {
        if (!image) return;
        // The tween may be stepped after the image has gone, so its functions hold a handle, not
        // the raw pointer; the read then falls back to white.
        const eng::Handle<eng::Image> h(image);
        eng::tween::To([h] { return h ? h->color : glm::vec4(1.f); },
                       [h](const glm::vec4& c) {
                           if (eng::Image* i = h.Get()) i->color = c;
                       },
                       to, kTintSeconds)
            .SetLink(image);
    };
    // The flag still holds the old state here: pressed while on, the knob slides from 300 to 229
    // in 0.2 seconds and the background turns grey in 0.1.
    if (isOn) {
        if (knob) eng::tween::LocalMoveX(knob, kKnobOffX, kKnobSeconds);
        tint(glm::vec4(kOffGrey, kOffGrey, kOffGrey, 1.f));
    } else {
        tint(glm::vec4(1.f));
        if (knob) eng::tween::LocalMoveX(knob, kKnobOnX, kKnobSeconds);
    }
    // Flipped through the reference, so the click handler reads the new state right after the
    // call, without waiting for the animation.
    isOn = !isOn;
}

}  // namespace game
