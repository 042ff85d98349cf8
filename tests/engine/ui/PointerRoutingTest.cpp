// The engine's pointer reaching both the UI and the camera gestures: presses that land on the UI
// belong to it, the others pan and zoom.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/assets/AssetLoader.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UISystem.h"
#include "tests/support/EngineFixture.h"

namespace {

using eng::Input;
using eng::InputInjector;

// Screen pixels of the fixture page on a 400x300 screen.
const glm::vec2 kButton{60.f, 40.f};
// Clear of the controls, so a press here belongs to the camera gestures.
const glm::vec2 kEmpty{200.f, 280.f};
// The middle of the slider's track, where a press sets the value to 0.5.
const glm::vec2 kSlider{190.f, 30.f};

// Injects raw mouse, touch and key input and counts what comes out on both sides: clicks from the
// button, swipe distance and pinches from the gestures.
class PointerRoutingTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        StartEngine(Fixtures() + "/ui_draw");
        // The pixel constants above hold for this screen size only.
        eng::UISystem::Get().SetScreenSize({400.f, 300.f});
        std::string error;
        auto prefab =
            std::dynamic_pointer_cast<eng::PrefabAsset>(engine().assets().LoadNow("UIDrawPage", error));
        ASSERT_TRUE(prefab) << error;
        page_ = engine().assets().InstantiateNow(*prefab, nullptr, nullptr);
        ASSERT_TRUE(page_);
        page_->transform()->Find("Button")->gameObject()->GetComponent<eng::Button>()->onClick.AddListener(
            [this] { ++clicks_; });
        // Deltas are summed, so a drag spread over several frames can be checked by its total.
        Input::OnSwipe([this](const eng::Gesture& g) { swiped_ += g.deltaPosition; });
        // Both directions raise one counter: the cases check that a zoom happened, not which way
        // it went.
        Input::OnPinchIn([this](const eng::Gesture&) { ++pinches_; });
        Input::OnPinchOut([this](const eng::Gesture&) { ++pinches_; });
        Frames(1);
    }

    // Runs no frame itself, so a caller can put a release or a key into the same frame as the
    // press.
    static void Press(glm::vec2 p) {
        InputInjector::MouseMove(p);
        InputInjector::MouseButtonDown(0);
    }
    // A left drag from `from` to `to` over a few frames, released at the end.
    void Drag(glm::vec2 from, glm::vec2 to) {
        Press(from);
        Frames(1);
        for (int i = 1; i <= 4; ++i) {
            // Four equal steps; from kEmpty to kButton each is (-35, -60). The last one lands
            // exactly on the end point, so the summed swipe can equal the full distance.
            InputInjector::MouseMove(from + (to - from) * (static_cast<float>(i) / 4.f));
            Frames(1);
        }
        InputInjector::MouseButtonUp(0);
        Frames(1);
    }
    void FingerDrag(glm::vec2 from, glm::vec2 to) {
        // The touch id has to stay the same from down to up for the steps to count as one finger.
        InputInjector::TouchDown(1, from);
        Frames(1);
        for (int i = 1; i <= 4; ++i) {
            InputInjector::TouchMove(1, from + (to - from) * (static_cast<float>(i) / 4.f));
            Frames(1);
        }
        InputInjector::TouchUp(1);
        Frames(2);
    }

    eng::GameObject* page_ = nullptr;
    int clicks_ = 0;
    glm::vec2 swiped_{0.f};
    int pinches_ = 0;
};

TEST_F(PointerRoutingTest, PressesOnTheUiClickAndTheOthersMakeGestures) {
    struct Case {
        const char* what;
        std::function<void()> play;
        // Expected totals for both sides, so a case also proves that the other side stayed silent.
        int clicks;
        glm::vec2 swiped;
        int pinches;
    };
    const Case cases[] = {
        {"a click shorter than a frame",
         [] {
             // Down and up are both queued before a frame runs: the click must not be lost because
             // the button is already up again.
             Press(kButton);
             InputInjector::MouseButtonUp(0);
         },
         1,
         {0.f, 0.f},
         0},
        {"a drag from the button pans nothing",
         [this] { Drag(kButton, kButton + glm::vec2(120.f, 160.f)); },
         0,
         {0.f, 0.f},
         0},
        {"a drag from the background pans, across the button too", [this] { Drag(kEmpty, kButton); }, 0,
         kButton - kEmpty, 0},
        {"the wheel over the button zooms nothing",
         [] {
             // What lies under the pointer decides who gets the wheel, so the move has to come
             // first.
             InputInjector::MouseMove(kButton);
             InputInjector::Wheel({0.f, 1.f});
         },
         0,
         {0.f, 0.f},
         0},
        {"the wheel elsewhere zooms",
         [] {
             InputInjector::MouseMove(kEmpty);
             InputInjector::Wheel({0.f, -1.f});
         },
         0,
         {0.f, 0.f},
         1},
        {"a finger tap on the button",
         [] {
             InputInjector::TouchDown(7, kButton);
             InputInjector::TouchUp(7);
         },
         1,
         {0.f, 0.f},
         0},
        {"a finger drag from the background pans",
         [this] { FingerDrag(kEmpty, kEmpty - glm::vec2(100.f, 40.f)); },
         0,
         {-100.f, -40.f},
         0},
        {"a finger drag from the button pans nothing",
         [this] { FingerDrag(kButton, kButton + glm::vec2(100.f, 100.f)); },
         0,
         {0.f, 0.f},
         0},
        {"a press taken away by the lost focus clicks nothing",
         [this] {
             // The frame lets the button take the press before ReleaseAll ends it. An ordinary
             // release at this spot would click.
             Press(kButton);
             Frames(1);
             InputInjector::ReleaseAll();
         },
         0,
         {0.f, 0.f},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases run on the same page, so the totals start again from zero for each.
        clicks_ = 0;
        swiped_ = glm::vec2(0.f);
        pinches_ = 0;
        c.play();
        Frames(2);
        EXPECT_EQ(clicks_, c.clicks);
        EXPECT_EQ(swiped_, c.swiped);
        EXPECT_EQ(pinches_, c.pinches);
        // A press still marked as the UI's would carry over into the next case.
        EXPECT_FALSE(Input::pressOnUi());
    }
}

TEST_F(PointerRoutingTest, AHeldUiPressTellsTheGestureAndLeavesKeysAlone) {
    auto* slider = page_->transform()->Find("Slider")->gameObject()->GetComponent<eng::Slider>();
    Press(kSlider);
    InputInjector::KeyDown(eng::KeyCode::Space);
    Frames(1);
    EXPECT_TRUE(Input::pressOnUi());
    EXPECT_TRUE(Input::GetMouseButtonDown(0));  // the raw button is still there for game code
    EXPECT_TRUE(Input::GetKeyDown(eng::KeyCode::Space));
    EXPECT_NEAR(slider->value(), 0.5f, 0.01f);  // pressed at the middle of its track

    // 30 pixels to the right add 0.25, which makes the track 120 pixels long; the 50 pixels in y
    // don't affect the value.
    InputInjector::MouseMove(kSlider + glm::vec2(30.f, 50.f));
    Frames(1);
    const eng::Gesture& g = Input::currentGesture();
    // The gesture goes on reporting the position during a UI press, but with no type, so listeners
    // see no swipe.
    EXPECT_EQ(g.type, eng::GestureType::None);
    EXPECT_TRUE(g.onUi);
    EXPECT_EQ(g.position, kSlider + glm::vec2(30.f, 50.f));
    EXPECT_NEAR(slider->value(), 0.75f, 0.01f);  // the slider follows the drag instead
    InputInjector::MouseButtonUp(0);
    Frames(1);
    EXPECT_FALSE(Input::pressOnUi());
    // Checked after the release, so it covers the whole press and not just the drag.
    EXPECT_EQ(swiped_, glm::vec2(0.f));
}

}  // namespace
