// The resort camera: its rig, the pan within limits and the zoom thresholds.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/glm.hpp>

#include "engine/async/Scheduler.h"
#include "engine/async/Task.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "game/resort/CameraMgr.h"
#include "tests/support/EngineFixture.h"

namespace {

using game::CameraMgr;

// Sets up the camera rig before each test and plays fingers on the screen. Touch puts fingers down
// and SwipeStep moves them; both run a frame so the input is taken in, then call Update by hand,
// as no resort state is there to do it.
class CameraMgrTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Init();
    }
    // Starts the rig's coroutine and gives it up to five frames to finish. Kept apart from SetUp
    // so that a test can enter the resort a second time.
    void Init() {
        bool done = false;
        // The flag is passed as a parameter, not captured: parameters live in the coroutine's own
        // frame, while captures would be gone with the temporary lambda at the first suspension.
        eng::StartDetached([](bool& d) -> eng::Task<void> {
            co_await CameraMgr::Instance().InitCamera_Lumbra();
            d = true;
        }(done));
        for (int i = 0; i < 5 && !done; ++i) Frames(1);
        ASSERT_TRUE(done);
    }
    static CameraMgr& cam() { return CameraMgr::Instance(); }
    static glm::vec3 focus() { return cam().focus()->position(); }
    // The axis is brought to length 1 so that multiplying by it gives distances in world units.
    static glm::vec3 RightUnit() { return glm::normalize(cam().rightAxis()); }
    // One frame of a one-finger swipe by dx pixels, then the pan step the resort state runs.
    void SwipeStep(float dx, float dy = 0.f, int fingers = 1) {
        for (int f = 0; f < fingers; ++f) eng::InputInjector::TouchMove(f, touch_[f] + glm::vec2(dx, dy));
        // Remembers where each finger now is, as the next step moves on from there.
        for (int f = 0; f < fingers; ++f) touch_[f] += glm::vec2(dx, dy);
        Frames(1);
        cam().Update();
    }
    // The Update after the touch lets the pan step see the finger at rest before the first move.
    void Touch(int fingers) {
        for (int f = 0; f < fingers; ++f) {
            touch_[f] = glm::vec2(400.f + 100.f * static_cast<float>(f), 300.f);
            eng::InputInjector::TouchDown(f, touch_[f]);
        }
        Frames(1);
        cam().Update();
    }
    // Room for two fingers; Touch and SwipeStep must not be asked for more.
    glm::vec2 touch_[2]{};
};

TEST_F(CameraMgrTest, SetUpReadiesAnOrthographicMainCameraAndStartsAtTheLandingArea) {
    eng::Camera* main = eng::Camera::main();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->orthographic);
    EXPECT_NE(main->gameObject()->GetComponent<eng::CameraBrain>(), nullptr);
    EXPECT_EQ(main->gameObject()->name(), "MainCamera");

    const glm::vec3 landing = CameraMgr::kLandingArea;
    EXPECT_NEAR(glm::distance(focus(), landing), 0.f, 1e-3f);
    // The forward axis runs from where the rig put the focus to the aim point.
    const glm::vec3 rigFocus = CameraMgr::kAimPoint - cam().forwardAxis();
    EXPECT_NEAR(glm::distance(rigFocus, glm::vec3(64.3f, 0.f, 3.4f)), 0.f, 1e-3f);
    // The two pan axes stand at right angles, so a sideways swipe does not drift forward.
    EXPECT_NEAR(glm::dot(cam().rightAxis(), cam().forwardAxis()), 0.f, 1e-3f);
    // The camera shows the landing area from the first frame.
    Frames(1);
    EXPECT_NEAR(glm::distance(main->transform()->position(), landing + cam().virtualCamera()->followOffset),
                0.f, 0.5f);
}

TEST_F(CameraMgrTest, AWholeScreenSwipePansByWhatTheScreenShowsAtEveryZoom) {
    eng::Camera* main = eng::Camera::main();
    // Both ends of the zoom range and a size between them.
    for (const float size : {CameraMgr::kMinOrthoForZoomIn, 16.5f, CameraMgr::kMaxOrthoForZoomOut}) {
        SCOPED_TRACE(size);
        cam().virtualCamera()->lens.orthographicSize = size;
        cam().SetCameraPosision(cam().startPos());
        // Lets the new lens size and position reach the main camera, whose size is read below.
        Frames(1);
        const glm::vec3 before = focus();
        Touch(1);
        const float w = static_cast<float>(eng::Screen::width());
        // Eight steps of a sixteenth of the width.
        for (int i = 0; i < 8; ++i) SwipeStep(-w / 16.f);  // half the screen to the left
        // The ground follows the finger: half the visible width along the right axis.
        const float visible = 2.f * main->orthographicSize * main->aspect();
        EXPECT_NEAR(glm::distance(focus() - before, RightUnit() * visible * 0.5f), 0.f, 0.05f);
        eng::InputInjector::TouchUp(0);
        Frames(1);
    }
    // Two fingers moving together do not pan.
    eng::InputInjector::TouchUp(0);
    Frames(1);
    const glm::vec3 still = focus();
    Touch(2);
    for (int i = 0; i < 5; ++i) SwipeStep(40.f, 0.f, 2);
    // The two fingers travel 200 pixels together, which would be a clear pan with one.
    EXPECT_NEAR(glm::distance(focus(), still), 0.f, 1e-4f);
}

TEST_F(CameraMgrTest, APanStepPastTheLimitsIsUndoneWhole) {
    eng::Camera* main = eng::Camera::main();
    // Screen pixels for one world unit at the present zoom, used to turn a wanted step into a
    // finger move.
    const float pxPerUnit =
        static_cast<float>(eng::Screen::width()) / (2.f * main->orthographicSize * main->aspect());
    // The bound is a squared distance, so its root is the limit in world units.
    const float limit = std::sqrt(cam()._boundX);
    const struct {
        float startUnits, stepUnits;
        bool stands;
    } cases[] = {{limit - 10.f, 5.f, true},
                 {limit - 10.f, 15.f, false},
                 {10.f - limit, -5.f, true},
                 {10.f - limit, -15.f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.startUnits + c.stepUnits);
        cam().SetCameraPosision(cam().startPos() + RightUnit() * c.startUnits);
        const glm::vec3 before = focus();
        Touch(1);
        // Moving the finger left pans along the right axis.
        SwipeStep(-c.stepUnits * pxPerUnit);
        // The signed distance from the start along the right axis, negative on the left side.
        const float along = glm::dot(focus() - cam().startPos(), RightUnit());
        if (c.stands)
            EXPECT_NEAR(along, c.startUnits + c.stepUnits, 0.2f);
        else
            EXPECT_NEAR(glm::distance(focus(), before), 0.f, 1e-4f);
        eng::InputInjector::TouchUp(0);
        Frames(1);
    }
}

TEST_F(CameraMgrTest, ZoomStopsAtItsLimits) {
    eng::VirtualCamera* v = cam().virtualCamera();
    ASSERT_NE(v, nullptr);
    eng::Gesture pinch;
    pinch.deltaPinch = 10.f;
    // A frame has to run first so that deltaTime is set. None runs in the loop, so the step below
    // holds for every case.
    Frames(1);
    const float step = cam()._zoomRate * eng::Time::deltaTime() * 10.f;
    const float hi = CameraMgr::kMaxOrthoForZoomOut, lo = CameraMgr::kMinOrthoForZoomIn;
    // Zooming stops at the limits: a step that would pass one ends on it.
    const struct {
        float size;
        bool in;
        float expected;
    } cases[] = {{hi - 1.f, true, hi - 1.f + step},  {hi - step * 0.5f, true, hi},  {hi, true, hi},
                 {lo + 1.f, false, lo + 1.f - step}, {lo + step * 0.5f, false, lo}, {lo, false, lo}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        v->lens.orthographicSize = c.size;
        // A pinch in makes the orthographic size larger, showing more of the resort; a pinch out
        // makes it smaller.
        if (c.in)
            cam().On_PinchIn(pinch);
        else
            cam().On_PinchOut(pinch);
        EXPECT_NEAR(v->lens.orthographicSize, c.expected, 1e-4f);
    }
}

TEST_F(CameraMgrTest, EnteringTheResortAgainKeepsOneZoomPerPinch) {
    Init();  // the resort entered a second time
    eng::VirtualCamera* v = cam().virtualCamera();
    const float before = v->lens.orthographicSize;
    eng::InputInjector::Wheel({0.f, -1.f});  // one notch towards the user: a pinch in
    Frames(1);
    const float oneStep = cam()._zoomRate * eng::Time::deltaTime() * eng::Input::wheelPinchPixels();
    // If entering again had added a second pinch handler, the size would change by two steps.
    EXPECT_NEAR(v->lens.orthographicSize - before, oneStep, 1e-3f);
}

}  // namespace
