/*
 * Feeds raw key, mouse, touch and wheel events into the input system and checks what game code
 * reads back. Events go in through InputInjector and show up in Input once a frame has run, so the
 * tests inject, run a frame and then query. Input is read both as polled state and through gesture
 * callbacks, which write to locals of the test. Checking those locals at the end also shows that
 * no extra gestures were sent.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/input/Input.h"
#include "tests/support/EngineFixture.h"

namespace {

using eng::GestureType;
using eng::Input;
using eng::InputInjector;
using eng::KeyCode;

class InputTest : public testing_support::EngineTest {
protected:
    // Plays `inject` into the next frame and runs it.
    void Frame(const std::function<void()>& inject = {}) {
        // An empty function stands for a frame without new events, which is how the tests check
        // that held state lasts and one-frame state ends.
        if (inject) inject();
        Frames(1);
    }
};

TEST_F(InputTest, KeyDownHeldUpFollowTheFrames) {
    // `down` and `up` are the edges expected in this one frame, `held` the state at its end. A tap
    // within a frame therefore expects both edges with `held` false.
    struct Step {
        std::function<void()> inject;
        bool down, held, up;
    };
    const std::vector<Step> steps = {
        {[] { InputInjector::KeyDown(KeyCode::Space); }, true, true, false},
        {nullptr, false, true, false},
        {[] { InputInjector::KeyDown(KeyCode::Space); }, false, true, false},  // key repeat: no new press
        {[] { InputInjector::KeyUp(KeyCode::Space); }, false, false, true},
        {nullptr, false, false, false},
        // A tap shorter than a frame is neither lost nor left held.
        {[] {
             InputInjector::KeyDown(KeyCode::Space);
             InputInjector::KeyUp(KeyCode::Space);
         },
         true, false, true},
        {nullptr, false, false, false},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        Frame(steps[i].inject);
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        EXPECT_EQ(Input::GetKeyDown(KeyCode::Space), steps[i].down);
        EXPECT_EQ(Input::GetKey(KeyCode::Space), steps[i].held);
        EXPECT_EQ(Input::GetKeyUp(KeyCode::Space), steps[i].up);
        EXPECT_FALSE(Input::GetKey(KeyCode::A));
    }

    Frame([] {
        InputInjector::KeyDown(KeyCode::Escape);
        InputInjector::KeyDown(KeyCode::Alpha1);
    });
    EXPECT_TRUE(Input::anyKeyDown());
    // ReleaseAll is passed as the function to run. It names no key, yet both held keys must get
    // their up edge in that frame.
    Frame(InputInjector::ReleaseAll);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Alpha1));
    EXPECT_FALSE(Input::anyKey());
}

TEST_F(InputTest, MouseDragIsAOneFingerSwipe) {
    std::vector<eng::Gesture> swipes;
    Input::OnSwipe([&](const eng::Gesture& g) { swipes.push_back(g); });

    Frame([] {
        InputInjector::MouseMove({100, 100});
        InputInjector::MouseButtonDown(0);
    });
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::currentGesture().type, GestureType::Touch);

    Frame([] { InputInjector::MouseMove({130, 90}); });
    const eng::Gesture& g = Input::currentGesture();
    EXPECT_EQ(g.type, GestureType::Swipe);
    EXPECT_EQ(g.fingerCount, 1);
    EXPECT_TRUE(g.fromMouse);
    // The delta is measured from the press position: 130 - 100 = 30 and 90 - 100 = -10.
    EXPECT_EQ(g.deltaPosition, glm::vec2(30, -10));
    EXPECT_EQ(g.startPosition, glm::vec2(100, 100));

    // Several moves in one frame add up; holding still keeps the swipe going without movement.
    Frame([] {
        InputInjector::MouseMove({140, 90});
        InputInjector::MouseMove({150, 95});
    });
    // Both moves count from where the last frame ended: (150, 95) - (130, 90) = (20, 5).
    EXPECT_EQ(Input::currentGesture().deltaPosition, glm::vec2(20, 5));
    Frame();
    EXPECT_EQ(Input::currentGesture().type, GestureType::Swipe);
    EXPECT_EQ(Input::currentGesture().deltaPosition, glm::vec2(0, 0));

    Frame([] { InputInjector::MouseButtonUp(0); });
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::currentGesture().type, GestureType::None);

    // Moving without a button pressed is no swipe.
    Frame([] { InputInjector::MouseMove({300, 300}); });
    EXPECT_EQ(Input::currentGesture().type, GestureType::None);

    // The three calls are the first move, the merged moves and the still frame, which reports a
    // zero delta. Their sum is (30, -10) + (20, 5) + (0, 0) = (50, -5), the whole way from press
    // to release.
    ASSERT_EQ(swipes.size(), 3u);
    glm::vec2 total(0.f);
    for (const auto& s : swipes) total += s.deltaPosition;
    EXPECT_EQ(total, glm::vec2(50, -5));
}

TEST_F(InputTest, TwoFingersPinchOrSwipe) {
    std::vector<float> pinchIn, pinchOut;
    Input::OnPinchIn([&](const eng::Gesture& g) { pinchIn.push_back(g.deltaPinch); });
    Input::OnPinchOut([&](const eng::Gesture& g) { pinchOut.push_back(g.deltaPinch); });

    Frame([] {
        InputInjector::TouchDown(1, {100, 100});
        InputInjector::TouchDown(2, {200, 100});
    });
    EXPECT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::currentGesture().type, GestureType::Touch);

    Frame([] {  // spread by 20 pixels
        InputInjector::TouchMove(1, {90, 100});
        InputInjector::TouchMove(2, {210, 100});
    });
    EXPECT_EQ(Input::currentGesture().type, GestureType::PinchOut);
    // The fingers were 100 apart and are now 210 - 90 = 120 apart, so the pinch is 20.
    EXPECT_FLOAT_EQ(Input::currentGesture().deltaPinch, 20.f);
    EXPECT_EQ(Input::currentGesture().fingerCount, 2);
    // GetTouch takes an index, not a finger id: index 0 is finger 1, which went from x = 100 to
    // 90.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(-10, 0));

    Frame([] {  // close by 50
        InputInjector::TouchMove(1, {115, 100});
        InputInjector::TouchMove(2, {185, 100});
    });
    EXPECT_EQ(Input::currentGesture().type, GestureType::PinchIn);
    // The distance falls from 120 to 185 - 115 = 70. The amount is positive in both directions;
    // only the gesture type tells closing from spreading.
    EXPECT_FLOAT_EQ(Input::currentGesture().deltaPinch, 50.f);

    Frame([] {  // both move the same way: a two-finger swipe, no pinch
        InputInjector::TouchMove(1, {115, 140});
        InputInjector::TouchMove(2, {185, 140});
    });
    EXPECT_EQ(Input::currentGesture().type, GestureType::Swipe);
    EXPECT_EQ(Input::currentGesture().fingerCount, 2);
    // Both fingers moved 40 down the y axis and stay 70 apart. The swipe is 40, not the sum of the
    // two movements.
    EXPECT_EQ(Input::currentGesture().deltaPosition, glm::vec2(0, 40));

    // One finger lifts: the other starts a fresh one-finger gesture without a jump.
    Frame([] { InputInjector::TouchUp(2); });
    EXPECT_EQ(Input::currentGesture().type, GestureType::Touch);
    EXPECT_EQ(Input::currentGesture().fingerCount, 1);
    Frame([] { InputInjector::TouchMove(1, {125, 140}); });
    EXPECT_EQ(Input::currentGesture().type, GestureType::Swipe);
    // Measured from the finger's own last position, 125 - 115 = 10, and not from the midpoint of
    // the former pair at x = 150.
    EXPECT_EQ(Input::currentGesture().deltaPosition, glm::vec2(10, 0));
    EXPECT_EQ(Input::touchCount(), 1);

    // One entry each: the touch and swipe frames in between must not call the pinch handlers.
    EXPECT_EQ(pinchOut, std::vector<float>{20.f});
    EXPECT_EQ(pinchIn, std::vector<float>{50.f});
}

TEST_F(InputTest, WheelIsAPinch) {
    std::vector<float> pinchIn, pinchOut;
    Input::OnPinchIn([&](const eng::Gesture& g) { pinchIn.push_back(g.deltaPinch); });
    Input::OnPinchOut([&](const eng::Gesture& g) { pinchOut.push_back(g.deltaPinch); });
    // One wheel step now counts as a pinch of 50 pixels, so the steps 1 and -2 below give 50
    // outwards and 100 inwards.
    Input::SetWheelPinchPixels(50.f);

    Frame([] { InputInjector::Wheel({0, 1}); });
    EXPECT_EQ(Input::currentGesture().type, GestureType::PinchOut);
    EXPECT_EQ(Input::mouseScrollDelta(), glm::vec2(0, 1));
    Frame([] { InputInjector::Wheel({0, -2}); });
    EXPECT_EQ(Input::currentGesture().type, GestureType::PinchIn);
    // The wheel has no release event, so its gesture and scroll delta must end by themselves after
    // one frame.
    Frame();
    EXPECT_EQ(Input::currentGesture().type, GestureType::None);
    EXPECT_EQ(Input::mouseScrollDelta(), glm::vec2(0, 0));

    EXPECT_EQ(pinchOut, std::vector<float>{50.f});
    EXPECT_EQ(pinchIn, std::vector<float>{100.f});
}

TEST_F(InputTest, FirstTouchDrivesThePrimaryMouseButton) {
    Frame([] { InputInjector::TouchDown(7, {40, 60}); });
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), glm::vec2(40, 60));
    Frame([] { InputInjector::TouchDown(8, {400, 60}); });  // a second finger is not a second press
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    // The button belongs to the finger that pressed it: lifting finger 7 releases it although
    // finger 8 is still down.
    Frame([] { InputInjector::TouchUp(7); });
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    Frame([] { InputInjector::TouchUp(8); });
    // Finger 8 did not take over the button when finger 7 left, so lifting it changes nothing
    // here.
    EXPECT_FALSE(Input::GetMouseButton(0));
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, SubscriptionsMayChangeWhileNotifying) {
    int selfDropping = 0, ownerCalls = 0, lateCalls = 0;
    int owner = 0;
    // Declared before the handler because the handler captures it by reference; its real value is
    // known only once OnPinchOut has returned.
    eng::InputSubscription self = 0;
    self = Input::OnPinchOut([&](const eng::Gesture&) {
        ++selfDropping;
        Input::Unsubscribe(self);
        // Subscribing from inside a notification waits for the next gesture.
        Input::OnPinchOut([&](const eng::Gesture&) { ++lateCalls; });
    });
    // The address of `owner` serves only as a key, which UnsubscribeAll uses below to drop this
    // handler without its subscription id.
    Input::OnPinchOut([&](const eng::Gesture&) { ++ownerCalls; }, &owner);

    Frame([] { InputInjector::Wheel({0, 1}); });
    EXPECT_EQ(selfDropping, 1);
    EXPECT_EQ(ownerCalls, 1);
    EXPECT_EQ(lateCalls, 0);

    Input::UnsubscribeAll(&owner);
    // The first handler removed itself and the second went with its owner, so only the handler
    // added during the first notification is called.
    Frame([] { InputInjector::Wheel({0, 1}); });
    EXPECT_EQ(selfDropping, 1);
    EXPECT_EQ(ownerCalls, 1);
    EXPECT_EQ(lateCalls, 1);
}

}  // namespace
