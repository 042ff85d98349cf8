// The window's events reaching the engine: quitting, pausing and device input.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/platform/FrameLoop.h"
#include "engine/platform/GameWindow.h"
#include "tests/engine/platform/GlTestSupport.h"
#include "tests/support/EngineFixture.h"

namespace {

// Pushes hand-made SDL events at a hidden 320x240 window and checks what the engine makes of them:
// quitting, pausing, a new screen size, and mouse, wheel, key and finger input. The fixture starts
// the engine, opens the window and attaches it, and counts the application callbacks in a
// component. A test queues events, Deliver pumps them and runs one frame, and the checks then read
// the engine's state. Queued events change nothing until they are pumped.
struct AppEvents : eng::Component {
    ENG_COMPONENT(AppEvents)
    int quits = 0;
    int pauses = 0;
    int resumes = 0;
    void OnApplicationQuit() override { ++quits; }
    // The conditional picks which counter is incremented, so pauses and resumes are counted apart.
    void OnApplicationPause(bool paused) override { ++(paused ? pauses : resumes); }
};

class GameWindowTest : public testing_support::EngineTest {
protected:
    // The engine must be up before the window can attach to it. A skip here also skips the test
    // body, but TearDown still runs, with window_ null.
    void SetUp() override {
        EngineTest::SetUp();
        eng::WindowOptions o;
        o.width = 320;
        o.height = 240;
        o.visible = false;
        o.msaaSamples = 0;
        testing_support::KeepGlDriverLoaded();
        std::string reason;
        window_ = eng::GameWindow::Open(o, reason);
        if (!window_) GTEST_SKIP() << "no GL context here: " << reason;
        ASSERT_TRUE(window_->Attach(engine(), reason)) << reason;
        // The pointer and finger checks below work out pixels from this exact size.
        ASSERT_EQ(window_->drawableSize(), glm::ivec2(320, 240));
        // Drops whatever SDL has queued so far, so the next pump is not mixed with events from
        // opening the window.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        app_ = eng::GameObject::Create("App")->AddComponent<AppEvents>();
    }
    void TearDown() override {
        // The window goes first, while the engine it is attached to still exists.
        window_.reset();
        EngineTest::TearDown();
    }

    void PushWindowEvent(Uint8 what) {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        // The window under test is the only one: take its id from SDL's own list.
        for (Uint32 id = 1; id < 64; ++id)
            if (SDL_GetWindowFromID(id)) {
                // If no window were found, windowID would stay 0 from SDL_zero.
                e.window.windowID = id;
                break;
            }
        SDL_PushEvent(&e);
    }
    // Events land in the engine's input at the next input phase.
    void Deliver() {
        // Exactly one frame follows the pump, so states that last a single frame, such as
        // GetKeyDown, are still set when the test looks.
        window_->PumpEvents();
        Frames(1);
    }

    std::unique_ptr<eng::GameWindow> window_;
    // Borrowed from its game object, so it is assigned again after the engine is restarted.
    AppEvents* app_ = nullptr;
};

TEST_F(GameWindowTest, ClosingTheWindowEndsTheLoopThroughTheQuitPath) {
    struct Case {
        const char* name;
        bool sdlQuit;
    };
    for (const Case c : {Case{"window close", false}, Case{"SDL quit", true}}) {
        SCOPED_TRACE(c.name);
        // Each case starts the engine anew, attaches the same window again and adds a new
        // component, so quits counts from zero.
        StartEngine(RepoAssets());
        std::string error;
        ASSERT_TRUE(window_->Attach(engine(), error));
        app_ = eng::GameObject::Create("App")->AddComponent<AppEvents>();
        Frames(2);
        if (c.sdlQuit) {
            SDL_Event e;
            SDL_zero(e);
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
        } else {
            window_->RequestClose();
        }
        eng::FrameLoopOptions o;
        o.realtime = false;
        // With sixty seconds allowed, zero frames shows that the loop ended because of the quit
        // and not because time ran out.
        o.seconds = 60;
        const eng::FrameLoopResult r = eng::RunFrameLoop(engine(), window_.get(), o);
        EXPECT_EQ(r.frames, 0u);
        EXPECT_TRUE(engine().quitRequested());
        EXPECT_EQ(app_->quits, 1);
    }
}

TEST_F(GameWindowTest, MinimisingPausesAndRestoringResumes) {
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);  // told twice, paused once
    // Both minimise events go through this one pump, so the second arrives when the first has
    // already been handled.
    Deliver();
    EXPECT_EQ(app_->pauses, 1);
    EXPECT_TRUE(engine().paused());
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    Deliver();
    EXPECT_EQ(app_->resumes, 1);
    EXPECT_FALSE(engine().paused());
    EXPECT_FALSE(engine().quitRequested());
}

TEST_F(GameWindowTest, ResizingChangesTheScreenSizeAndTheDrawing) {
    SDL_Window* w = nullptr;
    for (Uint32 id = 1; id < 64 && !w; ++id) w = SDL_GetWindowFromID(id);
    ASSERT_NE(w, nullptr);
    SDL_SetWindowSize(w, 400, 300);
    // This event's data1 and data2 are zero, so 400x300 cannot be taken from its fields.
    PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED);
    Deliver();
    EXPECT_EQ(eng::Screen::width(), 400);
    EXPECT_EQ(eng::Screen::height(), 300);
    std::vector<std::uint8_t> pixels;
    int pw = 0, ph = 0;
    // Screen may report the new size while the drawing keeps the old one, so the size of the
    // pixels is checked as well.
    ASSERT_TRUE(window_->ReadPixels(pixels, pw, ph));
    EXPECT_EQ(glm::ivec2(pw, ph), glm::ivec2(400, 300));
}

TEST_F(GameWindowTest, PointerWheelKeysAndTouchesReachInput) {
    auto mouse = [](Uint32 type, int x, int y) {
        SDL_Event e;
        SDL_zero(e);
        e.type = type;
        // SDL_Event is a union, so only the member that belongs to the type is filled in.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    };
    // Window points from the top-left become pixels from the bottom-left.
    mouse(SDL_MOUSEMOTION, 100, 40);
    mouse(SDL_MOUSEBUTTONDOWN, 100, 40);
    Deliver();
    // The position is the pixel's centre: x is 100 + 0.5, and y is 240 - 40 - 0.5 = 199.5.
    EXPECT_EQ(eng::Input::mousePosition(), glm::vec2(100.5f, 199.5f));
    EXPECT_TRUE(eng::Input::GetMouseButtonDown(0));
    EXPECT_EQ(eng::Input::currentGesture().type, eng::GestureType::Touch);

    // A left drag is a one-finger swipe; up on the screen is +y for the engine.
    mouse(SDL_MOUSEMOTION, 130, 20);
    Deliver();
    const eng::Gesture& g = eng::Input::currentGesture();
    EXPECT_EQ(g.type, eng::GestureType::Swipe);
    EXPECT_EQ(g.fingerCount, 1);
    // From (100, 40) to (130, 20) is 30 to the right and 20 up, so y is 40 - 20 and not 20 - 40.
    EXPECT_EQ(g.deltaPosition, glm::vec2(30.f, 20.f));
    mouse(SDL_MOUSEBUTTONUP, 130, 20);
    Deliver();
    EXPECT_TRUE(eng::Input::GetMouseButtonUp(0));

    // The wheel away from the user zooms in (pinch out); a flipped wheel reports the same.
    SDL_Event w;
    SDL_zero(w);
    w.type = SDL_MOUSEWHEEL;
    w.wheel.y = -1;
    // Both the whole and the precise amount say -1; the flipped direction turns that into the +1
    // expected below.
    w.wheel.preciseY = -1.f;
    w.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    SDL_PushEvent(&w);
    Deliver();
    EXPECT_EQ(eng::Input::currentGesture().type, eng::GestureType::PinchOut);
    EXPECT_EQ(eng::Input::mouseScrollDelta(), glm::vec2(0.f, 1.f));

    // Keys by their meaning; held keys let go when the window loses focus.
    struct KeyCase {
        SDL_Keycode sdl;
        eng::KeyCode key;
    };
    for (const KeyCase k : {KeyCase{SDLK_a, eng::KeyCode::A}, KeyCase{SDLK_7, eng::KeyCode::Alpha7},
                            KeyCase{SDLK_F5, eng::KeyCode::F5}, KeyCase{SDLK_ESCAPE, eng::KeyCode::Escape},
                            KeyCase{SDLK_LSHIFT, eng::KeyCode::LeftShift}}) {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k.sdl;
        SDL_PushEvent(&e);
        e.key.repeat = 1;  // auto-repeat is not a new press
        SDL_PushEvent(&e);
        Deliver();
        EXPECT_TRUE(eng::Input::GetKeyDown(k.key)) << eng::KeyCodeName(k.key);
        // One frame later the key is still held but no longer newly pressed. It gets no key-up
        // event, so all five keys are down when the focus goes.
        Frames(1);
        EXPECT_TRUE(eng::Input::GetKey(k.key));
        EXPECT_FALSE(eng::Input::GetKeyDown(k.key));
    }
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Deliver();
    EXPECT_TRUE(eng::Input::GetKeyUp(eng::KeyCode::A));
    EXPECT_FALSE(eng::Input::anyKey());

    // Fingers: normalised from the top-left, two of them spreading make a pinch out.
    auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e;
        SDL_zero(e);
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    };
    finger(SDL_FINGERDOWN, 1, 0.25f, 0.5f);
    finger(SDL_FINGERDOWN, 2, 0.75f, 0.5f);
    Deliver();
    ASSERT_EQ(eng::Input::touchCount(), 2);
    // 0.25 * 320 = 80 from the left, and (1 - 0.5) * 240 = 120 from the bottom.
    EXPECT_EQ(eng::Input::GetTouch(0).position, glm::vec2(80.f, 120.f));
    // The ids tie these moves to the fingers already down; their distance grows from 160 to 256
    // pixels.
    finger(SDL_FINGERMOTION, 1, 0.1f, 0.5f);
    finger(SDL_FINGERMOTION, 2, 0.9f, 0.5f);
    Deliver();
    EXPECT_EQ(eng::Input::currentGesture().type, eng::GestureType::PinchOut);
    finger(SDL_FINGERUP, 1, 0.1f, 0.5f);
    finger(SDL_FINGERUP, 2, 0.9f, 0.5f);
    Deliver();
    // The touches are counted one frame after the one that carries their end.
    Frames(1);
    EXPECT_EQ(eng::Input::touchCount(), 0);
}

}  // namespace
