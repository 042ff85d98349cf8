// Fingers on a phone-shaped window, end to end: SDL finger events go through the window's event
// pump in the game's frame loop to the input layer, the UI and the resort camera. Each test also
// sends the mouse events SDL makes up from touches (marked SDL_TOUCH_MOUSEID), which must change
// nothing: a tap clicks once, a drag pans once.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/camera/Camera.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/platform/FrameLoop.h"
#include "engine/platform/GameWindow.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/platform/GlTestSupport.h"
#include "tests/game/flow/MenuFixture.h"

namespace {

constexpr int kW = 720;
constexpr int kH = 1280;

// Runs scripted steps at given frames of the frame loop, then stops it; and drives the camera's
// pan step every frame, as the resort's progress state does in the game.
struct Script : eng::Component {
    ENG_COMPONENT(Script)
    std::vector<std::pair<int, std::function<void()>>> steps;
    std::atomic<bool>* stop = nullptr;
    int frame = 0;
    void Update() override {
        game::CameraMgr::Instance().Update();
        for (auto& [at, step] : steps)
            if (at == frame) step();
        if (!steps.empty() && frame >= steps.back().first + 20) stop->store(true);
        ++frame;
    }
};

class TouchTest : public flow_test::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        eng::WindowOptions o;
        o.width = kW;
        o.height = kH;
        o.visible = false;
        o.msaaSamples = 0;
        testing_support::KeepGlDriverLoaded();
        std::string reason;
        window_ = eng::GameWindow::Open(o, reason);
        if (!window_) GTEST_SKIP() << "no GL context here: " << reason;
        ASSERT_TRUE(window_->Attach(engine(), reason)) << reason;
        ASSERT_EQ(glm::ivec2(eng::Screen::width(), eng::Screen::height()), glm::ivec2(kW, kH));
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        view_ = EnterWithMenu();
        ASSERT_NE(view_, nullptr);
        Frames(10);  // the camera settles on the landing area
        script_ = eng::GameObject::Create("TouchScript")->AddComponent<Script>();
    }
    void TearDown() override {
        window_.reset();
        MenuTest::TearDown();
    }

    // A finger event at a screen point (pixels from the bottom-left), as SDL reports it: window
    // coordinates normalised to 0..1 from the top-left. SDL's mouse events made up from the same
    // touch come along.
    static void Finger(Uint32 type, SDL_FingerID id, glm::vec2 p, glm::vec2 delta = glm::vec2(0.f)) {
        SDL_Event e;
        SDL_zero(e);
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = p.x / kW;
        e.tfinger.y = 1.f - p.y / kH;
        e.tfinger.dx = delta.x / kW;
        e.tfinger.dy = -delta.y / kH;
        e.tfinger.pressure = type == SDL_FINGERUP ? 0.f : 1.f;
        SDL_PushEvent(&e);
        if (id != 0) return;
        SDL_Event m;
        SDL_zero(m);
        const int x = static_cast<int>(p.x), y = kH - 1 - static_cast<int>(p.y);
        if (type == SDL_FINGERMOTION) {
            m.type = SDL_MOUSEMOTION;
            m.motion.which = SDL_TOUCH_MOUSEID;
            m.motion.state = SDL_BUTTON_LMASK;
            m.motion.x = x;
            m.motion.y = y;
            m.motion.xrel = static_cast<int>(delta.x);
            m.motion.yrel = -static_cast<int>(delta.y);
        } else {
            m.type = type == SDL_FINGERDOWN ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            m.button.which = SDL_TOUCH_MOUSEID;
            m.button.button = SDL_BUTTON_LEFT;
            m.button.state = type == SDL_FINGERDOWN ? SDL_PRESSED : SDL_RELEASED;
            m.button.clicks = 1;
            m.button.x = x;
            m.button.y = y;
        }
        SDL_PushEvent(&m);
    }
    void At(int frame, std::function<void()> step) { script_->steps.emplace_back(frame, std::move(step)); }
    // A finger drag in `steps` equal moves of one frame each, starting at `frame`.
    void Drag(int frame, SDL_FingerID id, glm::vec2 from, glm::vec2 to, int steps) {
        At(frame, [=] { Finger(SDL_FINGERDOWN, id, from); });
        for (int i = 1; i <= steps; ++i) {
            const glm::vec2 a = from + (to - from) * (static_cast<float>(i - 1) / static_cast<float>(steps));
            const glm::vec2 b = from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps));
            At(frame + i, [=] { Finger(SDL_FINGERMOTION, id, b, b - a); });
        }
        At(frame + steps + 1, [=] { Finger(SDL_FINGERUP, id, to); });
    }
    // The game's frame loop with the window, until the script has run.
    void RunLoop() {
        std::atomic<bool> stop{false};
        script_->stop = &stop;
        eng::FrameLoopOptions o;
        o.realtime = false;
        o.stop = &stop;
        o.seconds = 600;  // a safety net; the script stops the loop long before
        eng::RunFrameLoop(engine(), window_.get(), o);
    }

    eng::Button* ButtonAt(const char* path, glm::vec2& centre) {
        eng::Transform* t = view_->transform()->Find(path);
        auto* rt = t ? dynamic_cast<eng::RectTransform*>(t) : nullptr;
        if (!rt) return nullptr;
        glm::vec3 c[4];
        rt->GetWorldCorners(c);
        centre = glm::vec2((c[0] + c[2]) * 0.5f);
        return t->gameObject()->GetComponent<eng::Button>();
    }
    static glm::vec3 Focus() { return game::CameraMgr::Instance().focus()->position(); }
    static float Size() { return game::CameraMgr::Instance().virtualCamera()->lens.orthographicSize; }

    std::unique_ptr<eng::GameWindow> window_;
    game::UIMainMenuView* view_ = nullptr;
    Script* script_ = nullptr;
};

TEST_F(TouchTest, TouchTapPressesTheButtonUnderTheFingerAndTheCameraStaysPut) {
    glm::vec2 speedAt(0.f), statsAt(0.f);
    eng::Button* speed = ButtonAt("UIMainMenu/UIMain/bottomUI/ButtonSpeed", speedAt);
    eng::Button* stats = ButtonAt("UIMainMenu/UIMain/TopUI/Button_Statistics_8", statsAt);
    ASSERT_TRUE(speed && stats);
    int speedClicks = 0, statsClicks = 0;
    speed->onClick.AddListener([&speedClicks] { ++speedClicks; });
    stats->onClick.AddListener([&statsClicks] { ++statsClicks; });
    const glm::vec3 focus = Focus();
    const float size = Size();

    // A tap on the speed button, with a finger's jitter.
    At(2, [=] { Finger(SDL_FINGERDOWN, 0, speedAt); });
    At(4, [=] { Finger(SDL_FINGERMOTION, 0, speedAt + glm::vec2(3.f, -2.f), glm::vec2(3.f, -2.f)); });
    At(6, [=] { Finger(SDL_FINGERUP, 0, speedAt + glm::vec2(3.f, -2.f)); });
    // A drag that starts on the statistics button belongs to the UI, not to the camera.
    Drag(12, 0, statsAt, statsAt + glm::vec2(-300.f, -500.f), 10);
    RunLoop();

    EXPECT_EQ(speedClicks, 1);
    EXPECT_EQ(statsClicks, 0) << "the finger left the button before it lifted";
    EXPECT_LT(glm::length(Focus() - focus), 1e-4f) << "a touch on the UI moved the camera";
    EXPECT_EQ(Size(), size);
}

TEST_F(TouchTest, TouchOneFingerDragPansTheViewWithTheFinger) {
    eng::Camera* cam = eng::Camera::main();
    ASSERT_NE(cam, nullptr);
    const glm::vec2 from(300.f, 600.f), to(516.f, 728.f);  // over the island, between the bars
    const eng::Ray r = cam->ScreenPointToRay(from);
    const glm::vec3 ground = r.origin + r.direction * (-r.origin.y / r.direction.y);
    const glm::vec3 before = Focus();
    Drag(2, 0, from, to, 8);
    At(30, [] {});  // time for the view to settle after the finger lifts
    RunLoop();
    // The ground that was under the finger is under it where it lifted: panned once, not twice.
    const glm::vec3 s = cam->WorldToScreenPoint(ground);
    EXPECT_NEAR(s.x, to.x, 4.f);
    EXPECT_NEAR(s.y, to.y, 4.f);
    EXPECT_GT(glm::length(Focus() - before), 5.f);
}

TEST_F(TouchTest, TouchTwoFingerPinchZoomsAroundTheFingersMidpoint) {
    eng::Camera* cam = eng::Camera::main();
    ASSERT_NE(cam, nullptr);
    const glm::vec2 mid(520.f, 820.f);  // off the screen's centre, over the island
    const eng::Ray r = cam->ScreenPointToRay(mid);
    const glm::vec3 ground = r.origin + r.direction * (-r.origin.y / r.direction.y);
    const float size = Size();
    const glm::vec3 focus = Focus();

    // Spreading: zoom in around the midpoint.
    Drag(2, 1, mid - glm::vec2(60.f, 0.f), mid - glm::vec2(200.f, 0.f), 12);
    Drag(2, 2, mid + glm::vec2(60.f, 0.f), mid + glm::vec2(200.f, 0.f), 12);
    At(40, [] {});  // time for the view to settle after the fingers lift
    RunLoop();

    EXPECT_LT(Size(), size - 1.f) << "the fingers spread 280 px";
    EXPECT_GE(Size(), game::CameraMgr::kMinOrthoForZoomIn);
    const glm::vec3 s = cam->WorldToScreenPoint(ground);
    EXPECT_NEAR(s.x, mid.x, 6.f) << "the ground under the fingers stays under them";
    EXPECT_NEAR(s.y, mid.y, 6.f);
    EXPECT_GT(glm::length(Focus() - focus), 0.5f)
        << "a zoom about another point than the centre moves the focus";

    // Closing them again zooms back out, never past the limit.
    const float zoomedIn = Size();
    script_->steps.clear();
    script_->frame = 0;
    Drag(2, 1, mid - glm::vec2(200.f, 0.f), mid - glm::vec2(20.f, 0.f), 12);
    Drag(2, 2, mid + glm::vec2(200.f, 0.f), mid + glm::vec2(20.f, 0.f), 12);
    RunLoop();
    EXPECT_GT(Size(), zoomedIn);
    EXPECT_LE(Size(), game::CameraMgr::kMaxOrthoForZoomOut);
}

}  // namespace
