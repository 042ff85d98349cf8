/*
 * Opens the settings page in a running engine, presses its switches and close buttons, and reads
 * the result back from the view. The tests go through Open, which runs enough frames for the page
 * to exist and hands out its view. A table of member pointers lets the same loops and the same
 * state check serve the different switches. A press flips the flag at once, while the knob needs
 * frames to follow, so checks of the end state come after frames have run. The switch state
 * outlives the page, and the last test relies on that when it reopens it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UISystem.h"
#include "game/config/ConfigMgr.h"
#include "game/resources/SoundMgr.h"
#include "game/ui/UIData.h"
#include "game/ui/UIMgr.h"
#include "game/ui/UISetting.h"
#include "game/ui/UISettingView.h"
#include "tests/support/EngineFixture.h"

namespace {

using game::UISettingView;

// One switch of the page: its background button, knob and flag.
struct Switch {
    // Also decides control flow: the tests compare it with "google" to leave that switch out of
    // pressing and state checks.
    const char* name;
    eng::Handle<eng::Button> UISettingView::*button;
    eng::Handle<eng::Transform> UISettingView::*knob;
    bool UISettingView::*flag;
};
const Switch kSwitches[] = {
    {"music", &UISettingView::musicOn, &UISettingView::musicOnIcon, &UISettingView::isMusicOn},
    {"sound", &UISettingView::soundOn, &UISettingView::soundOnIcon, &UISettingView::isSoundOn},
    {"google", &UISettingView::googleOn, &UISettingView::googleOnIcon, &UISettingView::isGoogleOn},
};

const glm::vec4 kWhite(1.f);
const glm::vec4 kGrey(173.f / 255.f, 173.f / 255.f, 173.f / 255.f, 1.f);

class UISettingTest : public testing_support::EngineTest {
protected:
    // The config load gets four frames to finish and is asserted before UIMgr starts, so a failed
    // load stops the test here rather than showing up later as a missing page.
    void SetUp() override {
        EngineTest::SetUp();
        eng::UISystem::Get().SetScreenSize({1280.f, 720.f});
        game::ConfigMgr::Instance().Init();
        Frames(4);
        ASSERT_TRUE(game::ConfigMgr::InitFinished());
        game::UIMgr::Instance().Init();
    }

    // Returns null when page 7 is missing or its controller is not a UISetting, so callers assert
    // the result before using it. The page is opened by enum value but looked up by number, and
    // both must mean the same page.
    UISettingView* Open() {
        game::UIMgr::Instance().Open(game::EUIPageID::UISetting);
        Frames(4);
        auto page = game::UIMgr::Instance().GetPage(7);
        if (!page) return nullptr;
        auto* controller = dynamic_cast<game::UISetting*>(page->UI());
        return controller ? controller->view.Get() : nullptr;
    }

    static float KnobX(UISettingView& v, const Switch& s) { return (v.*s.knob)->localPosition.x; }
    static glm::vec4 Tint(UISettingView& v, const Switch& s) {
        return (v.*s.button)->gameObject()->GetComponent<eng::Image>()->color;
    }
    static void ExpectState(UISettingView& v, const Switch& s, bool on) {
        EXPECT_EQ(v.*s.flag, on);
        EXPECT_FLOAT_EQ(KnobX(v, s), on ? 300.f : 229.f);
        const glm::vec4 c = Tint(v, s);
        const glm::vec4 want = on ? kWhite : kGrey;
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(c[i], want[i], 1e-5f) << "channel " << i;
    }
};

TEST_F(UISettingTest, EachSwitchAnimatesToItsEndsAndBack) {
    UISettingView* view = Open();
    ASSERT_TRUE(view);
    for (const Switch& s : kSwitches) {
        SCOPED_TRACE(s.name);
        if (std::string(s.name) == "google") continue;  // hidden on desktop
        ExpectState(*view, s, true);                    // as a new page shows it
        (view->*s.button)->Press();
        Frames(2);
        const float x = KnobX(*view, s);
        EXPECT_LT(x, 300.f);  // moving, not jumping
        EXPECT_GT(x, 229.f);
        Frames(6);  // past 0.2 s
        ExpectState(*view, s, false);
        (view->*s.button)->Press();
        Frames(8);
        ExpectState(*view, s, true);
    }
    for (const auto& e : log_->Entries())
        EXPECT_TRUE(e.level != eng::LogLevel::Error && e.level != eng::LogLevel::Warning) << e.text;
}

TEST_F(UISettingTest, DoublePressLeavesTheSwitchOn) {
    // Frames between the presses: none (both in one frame) and part of the first movement.
    for (int gap : {0, 3}) {
        SCOPED_TRACE("gap " + std::to_string(gap));
        UISettingView* view = Open();
        ASSERT_TRUE(view);
        const Switch& s = kSwitches[0];
        (view->*s.button)->Press();
        Frames(gap);
        // With no frame between the presses the knob still stands at 300, so the loop below
        // demands that it does not dip at all. After three frames it may be lower and has to climb
        // from there.
        const float reached = KnobX(*view, s);
        (view->*s.button)->Press();
        EXPECT_TRUE(view->*s.flag);
        float last = reached;
        for (int i = 0; i < 8; ++i) {
            Frames(1);
            const float x = KnobX(*view, s);
            EXPECT_GE(x, last) << "the knob heads back to 300 from where it was";
            last = x;
        }
        ExpectState(*view, s, true);
        game::UIMgr::Instance().Close(7);
        Frames(1);
    }
}

TEST_F(UISettingTest, BothCloseButtonsCloseAndANewPageShowsTheStoredSwitches) {
    game::SoundMgr::Instance().Init();
    // The expected state carries over between passes: the first pass switches off and closes with
    // closeBtn, the second switches back on and closes with closeBtn2, so both values are stored
    // and read back.
    bool on = true;
    for (auto close : {&UISettingView::closeBtn, &UISettingView::closeBtn2}) {
        UISettingView* view = Open();
        ASSERT_TRUE(view);
        // A desktop game has no Google Play switch.
        EXPECT_FALSE(view->transform()->Find(UISettingView::kPathGoogleRow)->gameObject()->activeSelf());
        for (const Switch& s : kSwitches)
            if (std::string(s.name) != "google") (view->*s.button)->Press();
        on = !on;
        EXPECT_EQ(game::SoundMgr::Instance().musicOn(), on);
        EXPECT_EQ(game::SoundMgr::Instance().soundOn(), on);
        Frames(8);
        (view->*close)->Press();
        Frames(1);
        EXPECT_FALSE(game::UIMgr::Instance().GetPageIsOpened(7));
        view = Open();
        ASSERT_TRUE(view);
        for (const Switch& s : kSwitches) {
            SCOPED_TRACE(s.name);
            if (std::string(s.name) != "google") ExpectState(*view, s, on);
        }
        game::UIMgr::Instance().Close(7);
        Frames(1);
    }
}

}  // namespace
