// A small page drawn through the GL backend on an offscreen window and read back pixel by pixel.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetLoader.h"
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/platform/GameWindow.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "tests/engine/platform/GlTestSupport.h"
#include "tests/support/EngineFixture.h"

namespace {

// A copy of the window's pixels, four bytes each. At and Count check no bounds, so coordinates
// must lie inside the picture.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // top row first
    // x from the left, y from the bottom, like the engine's screen points.
    glm::vec3 At(int x, int y) const {
        // Rows are stored from the top, so y is flipped: in a 400x300 picture, At(0, 0) reads row
        // 299, which starts at byte 299 * 400 * 4 = 478400.
        const std::size_t i = (static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) +
                               static_cast<std::size_t>(x)) *
                              4;
        return glm::vec3(rgba[i], rgba[i + 1], rgba[i + 2]) / 255.f;
    }
    template <class F>
    int Count(glm::ivec2 lo, glm::ivec2 hi, F&& test) const {
        int n = 0;
        // The upper corner is excluded, so the area holds (hi.x - lo.x) * (hi.y - lo.y) pixels.
        for (int y = lo.y; y < hi.y; ++y)
            for (int x = lo.x; x < hi.x; ++x)
                if (test(At(x, y))) ++n;
        return n;
    }
};

bool Near(glm::vec3 a, glm::vec3 b, float tol = 0.02f) {
    // Every channel has to be within the tolerance; 0.02 is about five steps of an 8-bit channel.
    return glm::all(glm::lessThanEqual(glm::abs(a - b), glm::vec3(tol)));
}

std::string Show(glm::vec3 c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// Must equal the colour the test page is cleared to, because the probes for masked, faded and
// unfilled areas compare against it.
const glm::vec3 kBackground{0x20 / 255.f, 0x28 / 255.f, 0x30 / 255.f};

class CanvasDrawTest : public testing_support::EngineTest {
protected:
    // The engine has to run before the window can attach to it, and the page is created last. A
    // machine without a GL context skips the tests, while a failure to attach or to load the page
    // is an error.
    void SetUp() override {
        EngineTest::SetUp();
        StartEngine(Fixtures() + "/ui_draw");
        eng::WindowOptions o;
        o.width = 400;
        o.height = 300;
        o.visible = false;
        o.msaaSamples = 0;  // exact pixels at the edges
        testing_support::KeepGlDriverLoaded();
        std::string reason;
        window_ = eng::GameWindow::Open(o, reason);
        if (!window_) GTEST_SKIP() << "no GL context here: " << reason;
        ASSERT_TRUE(window_->Attach(engine(), reason)) << reason;
        // Opening a window queues events of its own; dropping them leaves only those the tests
        // push.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        std::string error;
        auto prefab =
            std::dynamic_pointer_cast<eng::PrefabAsset>(engine().assets().LoadNow("UIDrawPage", error));
        ASSERT_TRUE(prefab) << error;
        page_ = engine().assets().InstantiateNow(*prefab, nullptr, nullptr);
        ASSERT_TRUE(page_);
    }
    void TearDown() override {
        // The window is attached to the engine, so it is closed while the engine is still there.
        window_.reset();
        EngineTest::TearDown();
    }

    Picture Grab() {
        Picture p;
        EXPECT_TRUE(window_->ReadPixels(p.rgba, p.width, p.height));
        return p;
    }
    // A mouse event as SDL sends it: window points from the top-left.
    void Mouse(Uint32 type, int x, int y) {
        SDL_Event e;
        SDL_zero(e);
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = window_->windowSize().y - 1 - y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = window_->windowSize().y - 1 - y;
        }
        SDL_PushEvent(&e);
    }
    // Events are pumped before the frames run, so the frames already act on them and the next Grab
    // shows the result.
    void Deliver(int frames = 1) {
        window_->PumpEvents();
        Frames(frames);
    }
    // The path must exist on the page, since the result of Find is used unchecked.
    eng::GameObject* Child(const std::string& path) { return page_->transform()->Find(path)->gameObject(); }

    std::unique_ptr<eng::GameWindow> window_;
    // Not owned here: the engine created the page, so the pointer must not be used after the
    // engine is torn down.
    eng::GameObject* page_ = nullptr;
};

TEST_F(CanvasDrawTest, PageDrawsSpritesTextFillsMasksFadesAndSortingOrder) {
    Frames(3);
    const Picture img = Grab();
    ASSERT_EQ(img.width, 400);
    // The page is laid out for 800x600: on this 400x300 window one canvas unit is half a pixel.
    EXPECT_EQ(eng::UISystem::Get().screenSize(), glm::vec2(400.f, 300.f));

    struct Probe {
        const char* what;
        glm::ivec2 at;
        glm::vec3 color;
        float tol = 0.02f;
    };
    // White at half opacity over the background; for red that is (1 + 0.125) / 2, about 0.56.
    const glm::vec3 half = (glm::vec3(1.f) + kBackground) * 0.5f;
    // Positions are window pixels from the lower left. Most shapes are probed on both sides of a
    // boundary, so a missing shape and one drawn too large both show. The three timer probes lie
    // around its centre: only the upper right quarter may be filled. The square's outer probe is
    // 17 pixels from the centre along both axes, where a turned square has already ended.
    const Probe probes[] = {
        {"background", {200, 280}, kBackground},
        {"popup sorted above the later cover", {320, 235}, {1.f, 0.f, 1.f}},
        {"cover", {290, 215}, {1.f, 1.f, 0.f}},
        {"sprite, upper left", {30, 250}, {1.f, 0.f, 0.f}},
        {"sprite, upper right", {70, 250}, {0.f, 1.f, 0.f}},
        {"sprite, lower left", {30, 210}, {0.f, 0.f, 1.f}},
        {"sprite, lower right", {70, 210}, {1.f, 1.f, 1.f}},
        {"missing sprite: plain, in its colour", {110, 260}, {1.f, 0x80 / 255.f, 0.f}},
        {"button", {15, 25}, {1.f, 1.f, 1.f}},
        {"slider fill at a quarter", {140, 30}, {0.f, 0xC0 / 255.f, 0.f}},
        {"slider track", {200, 30}, {0x40 / 255.f, 0x40 / 255.f, 0x40 / 255.f}},
        {"masked content inside the mask", {175, 115}, {0.f, 0xA0 / 255.f, 1.f}},
        {"masked content left of the mask", {140, 115}, kBackground},
        {"masked content above the mask", {175, 150}, kBackground},
        {"half faded panel", {305, 125}, half, 0.03f},
        {"turned square, centre", {360, 60}, {1.f, 0x40 / 255.f, 0x40 / 255.f}},
        {"turned square, outside its diagonal", {377, 77}, kBackground},
        {"half filled bar", {30, 110}, {1.f, 1.f, 1.f}},
        {"bar past its fill", {70, 110}, kBackground},
        {"quarter timer, upper right", {40, 170}, {1.f, 1.f, 1.f}},
        {"quarter timer, upper left", {20, 170}, kBackground},
        {"quarter timer, lower right", {40, 150}, kBackground},
    };
    for (const Probe& p : probes) {
        const glm::vec3 got = img.At(p.at.x, p.at.y);
        EXPECT_TRUE(Near(got, p.color, p.tol))
            << p.what << " at " << p.at.x << "," << p.at.y << ": " << Show(got);
    }

    // The rich label: white and yellow runs, then the coin sprite in its own colour.
    const glm::ivec2 lo(100, 190), hi(260, 230);
    // The thresholds leave room for smoothed glyph edges, whose pixels mix text colour and
    // background and fall into none of the three groups.
    const int white = img.Count(lo, hi, [](glm::vec3 c) { return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f; });
    const int yellow = img.Count(lo, hi, [](glm::vec3 c) { return c.r > 0.9f && c.g > 0.9f && c.b < 0.3f; });
    const int cyan = img.Count(lo, hi, [](glm::vec3 c) { return c.r < 0.1f && c.g > 0.9f && c.b > 0.9f; });
    EXPECT_GT(white, 20);
    EXPECT_GT(yellow, 20);
    EXPECT_GT(cyan, 200) << "the inline sprite is missing";  // about 20 by 20 pixels

    // Three frames have been drawn by now, so a count of one also shows that the warning is not
    // repeated every frame.
    EXPECT_EQ(log_->Count(eng::LogLevel::Warning,
                          "[UI] sprite \"NoSuchSprite\" cannot be shown (no asset at address "
                          "\"NoSuchSprite\"); drawing it plain white"),
              1);

    // A larger window lays the page out again, one unit per pixel now. (The offscreen driver keeps
    // its first surface, so the layout is what can be checked here, not the pixels.)
    SDL_Window* w = nullptr;
    // SDL numbers windows upwards from 1, and earlier tests in the process may have used up some
    // numbers, so the first one still in use is looked up.
    for (Uint32 id = 1; id < 64 && !w; ++id) w = SDL_GetWindowFromID(id);
    ASSERT_NE(w, nullptr);
    SDL_SetWindowSize(w, 800, 600);
    SDL_Event e;
    SDL_zero(e);
    // The size change is pushed by hand, so the test does not depend on the video driver sending
    // one for a hidden window.
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.windowID = SDL_GetWindowID(w);
    SDL_PushEvent(&e);
    Deliver();
    EXPECT_EQ(eng::UISystem::Get().screenSize(), glm::vec2(800.f, 600.f));
    glm::vec3 corners[4];
    dynamic_cast<eng::RectTransform*>(Child("Swatch")->transform())->GetWorldCorners(corners);
    // Corner 0 is the lower left and corner 2 the upper right. At half this scale the swatch
    // covers 10..90 by 190..270, which is where the sprite probes above hit its four quarters.
    EXPECT_EQ(glm::vec2(corners[0]), glm::vec2(20.f, 380.f));
    EXPECT_EQ(glm::vec2(corners[2]), glm::vec2(180.f, 540.f));
}

TEST_F(CanvasDrawTest, ButtonLooksPressedWhileHeldAndClicksOnRelease) {
    auto* button = Child("Button")->GetComponent<eng::Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    // Clicks go to the middle, while the colour is read near the lower left corner, away from
    // anything drawn on the middle of the button.
    const glm::ivec2 centre(60, 40), corner(15, 25);
    Frames(2);
    const float normal = Grab().At(corner.x, corner.y).r;

    // The pointer is moved over the button before it is pressed. Both events arrive in one pump,
    // and the picture is taken while the button is still held, before any click is counted.
    Mouse(SDL_MOUSEMOTION, centre.x, centre.y);
    Mouse(SDL_MOUSEBUTTONDOWN, centre.x, centre.y);
    Deliver();
    const float pressed = Grab().At(corner.x, corner.y).r;
    EXPECT_EQ(clicks, 0);
    Mouse(SDL_MOUSEBUTTONUP, centre.x, centre.y);
    Deliver();
    // The pointer still rests on the button after the release, so this is the hover tint, not the
    // normal one.
    const float hovered = Grab().At(corner.x, corner.y).r;
    EXPECT_EQ(clicks, 1);
    // Moves the pointer to an empty part of the page, which must bring back the normal colour.
    Mouse(SDL_MOUSEMOTION, 200, 280);
    Deliver();
    const float left = Grab().At(corner.x, corner.y).r;
    button->interactable = false;
    Frames(1);
    const glm::vec3 disabled = Grab().At(corner.x, corner.y);

    EXPECT_NEAR(normal, 1.f, 0.01f);
    EXPECT_NEAR(pressed, 0.78f, 0.02f);
    EXPECT_NEAR(hovered, 0.96f, 0.02f);
    EXPECT_NEAR(left, 1.f, 0.01f);
    // Greyed and half see-through over the background.
    EXPECT_TRUE(Near(disabled, glm::vec3(0.78f) * 0.5f + kBackground * 0.5f, 0.03f)) << Show(disabled);
}

TEST_F(CanvasDrawTest, WorldSpaceCanvasesFollowTheCameraUnderTheOverlay) {
    // Hides the fixture's page, so that the picture holds only what this test creates.
    page_->SetActive(false);
    auto* camGo = eng::GameObject::Create("Main Camera");
    // The canvas below is never given a camera, so the tag is what marks this one as the main
    // camera.
    camGo->tag = std::string(eng::Camera::kMainCameraTag);
    camGo->transform()->SetPosition({0.f, 0.f, -10.f});
    auto* cam = camGo->AddComponent<eng::Camera>();
    cam->orthographic = true;
    // Half the view height in world units: 10 units over 300 pixels make 30 pixels per unit, so
    // the board is 60 pixels wide.
    cam->orthographicSize = 5.f;
    cam->backgroundColor = {0.f, 0.f, 0.f, 1.f};

    // A 2x2-unit label board at (2, 1): 100 canvas units at 0.02 units each.
    auto* board = eng::GameObject::Create("Board");
    board->AddComponent<eng::Canvas>()->renderMode = eng::Canvas::RenderMode::WorldSpace;
    // The cast is used unchecked, here and for the cover below; both come after a UI component was
    // added, so the transform has to be a RectTransform by then.
    auto* rt = dynamic_cast<eng::RectTransform*>(board->transform());
    rt->SetSizeDelta({100.f, 100.f});
    rt->localScale = glm::vec3(0.02f);
    rt->SetPosition({2.f, 1.f, 0.f});
    board->AddComponent<eng::Image>()->color = {1.f, 0.5f, 0.f, 1.f};

    Frames(2);
    Picture img = Grab();
    // At 30 pixels per unit, (2, 1) lands at (260, 180) and the board spans 230..290 across and
    // 150..210 up. The second point, at (287, 207), is just inside its corner, and the third, at x
    // 296, is just outside its right side.
    const glm::vec2 at(cam->WorldToScreenPoint({2.f, 1.f, 0.f}));
    const glm::vec2 edge(cam->WorldToScreenPoint({2.9f, 1.9f, 0.f}));
    const glm::vec2 out(cam->WorldToScreenPoint({3.2f, 1.f, 0.f}));
    EXPECT_TRUE(Near(img.At(static_cast<int>(at.x), static_cast<int>(at.y)), {1.f, 0.5f, 0.f}, 0.02f));
    EXPECT_TRUE(Near(img.At(static_cast<int>(edge.x), static_cast<int>(edge.y)), {1.f, 0.5f, 0.f}, 0.02f));
    EXPECT_TRUE(Near(img.At(static_cast<int>(out.x), static_cast<int>(out.y)), glm::vec3(0.f), 0.02f));

    // Panned away, the board goes with the world; an overlay on the same spot covers it.
    camGo->transform()->SetPosition({2.f, 1.f, -10.f});
    auto* overlay = eng::GameObject::Create("Overlay");
    overlay->AddComponent<eng::Canvas>();
    auto* cover = eng::GameObject::Create("Cover", overlay->transform());
    cover->AddComponent<eng::Image>()->color = {0.f, 0.f, 1.f, 1.f};
    dynamic_cast<eng::RectTransform*>(cover->transform())
        ->SetPlacement({0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}, {200.f, 300.f});
    Frames(1);
    img = Grab();
    // The board now spans x 170..230 at the centre of the screen; the cover ends at 200.
    EXPECT_TRUE(Near(img.At(215, 150), {1.f, 0.5f, 0.f}, 0.02f)) << Show(img.At(215, 150));
    // Both the board and the cover lie on this point, and the overlay must win.
    EXPECT_TRUE(Near(img.At(185, 150), {0.f, 0.f, 1.f}, 0.02f)) << Show(img.At(185, 150));
}

}  // namespace
