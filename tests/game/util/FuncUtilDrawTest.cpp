// Debug crosses and screen captures through the GL backend on an offscreen window.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/async/Scheduler.h"
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/GameWindow.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "game/util/FuncUtil.h"
#include "tests/engine/platform/GlTestSupport.h"
#include "tests/support/EngineFixture.h"

namespace {

const glm::vec4 kSky{0.45f, 0.75f, 0.95f, 1.f};
const glm::vec4 kMagenta{1.f, 0.f, 1.f, 1.f};
const glm::vec4 kYellow{1.f, 1.f, 0.f, 1.f};

class FuncUtilDrawTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::WindowOptions o;
        o.width = 320;
        o.height = 240;
        o.visible = false;
        o.resizable = false;
        o.msaaSamples = 0;  // exact colours on one-pixel lines
        testing_support::KeepGlDriverLoaded();
        std::string reason;
        window_ = eng::GameWindow::Open(o, reason);
        if (!window_) GTEST_SKIP() << "no GL context here: " << reason;
        std::string error;
        ASSERT_TRUE(window_->Attach(engine(), error)) << error;

        // Looking down +z from 10 units away, 24 pixels to a unit; a grey box at the origin.
        auto* go = eng::GameObject::Create("Main Camera");
        go->tag = std::string(eng::Camera::kMainCameraTag);
        go->transform()->SetPosition({0.f, 0.f, -10.f});
        cam_ = go->AddComponent<eng::Camera>();
        cam_->orthographic = true;
        cam_->orthographicSize = 5.f;
        cam_->backgroundColor = kSky;
        auto* box = eng::GameObject::Create("Box");
        box->transform()->localScale = glm::vec3(3.f);
        box->AddComponent<eng::MeshFilter>()->sharedMesh =
            eng::Mesh::SharedPrimitive(eng::PrimitiveType::Box);
        auto mat = std::make_shared<eng::Material>();
        mat->SetColor({0.5f, 0.5f, 0.5f, 1.f});
        box->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(mat);
    }
    void TearDown() override {
        window_.reset();
        EngineTest::TearDown();
    }

    // Pixels of exactly this colour within `radius` of where the world point lands, in a texture
    // (bottom row first, as the capture gives it).
    int CountNear(const eng::Texture& t, glm::vec3 world, int radius, glm::vec4 colour) const {
        const glm::vec3 p = cam_->WorldToScreenPoint(world);
        int n = 0;
        for (int y = static_cast<int>(p.y) - radius; y <= static_cast<int>(p.y) + radius; ++y)
            for (int x = static_cast<int>(p.x) - radius; x <= static_cast<int>(p.x) + radius; ++x)
                if (x >= 0 && y >= 0 && x < t.width() && y < t.height() &&
                    glm::all(glm::lessThan(glm::abs(t.GetPixel(x, y) - colour), glm::vec4(0.01f))))
                    ++n;
        return n;
    }

    std::shared_ptr<eng::Sprite> CaptureNextFrame() {
        int calls = 0;
        std::shared_ptr<eng::Sprite> got;
        eng::StartDetached(game::FuncUtil::CaptureScreenshot2([&](std::shared_ptr<eng::Sprite> s) {
            ++calls;
            got = std::move(s);
        }));
        Frames(1);
        EXPECT_EQ(calls, 1);
        return got;
    }

    std::unique_ptr<eng::GameWindow> window_;
    eng::Camera* cam_ = nullptr;
};

TEST_F(FuncUtilDrawTest, CrossIsDrawnWithDepthAndTheCaptureIsTheFrame) {
    // Behind the box: its arms show only past the box's edges. In front: over the box.
    game::FuncUtil::DrawCross({0.2f, 0.3f, 5.f}, kMagenta, 4.f, 0.5f);
    game::FuncUtil::DrawCross({-0.4f, -0.6f, -5.f}, kYellow, 1.f, 0.5f);
    const std::shared_ptr<eng::Sprite> shot = CaptureNextFrame();
    ASSERT_NE(shot, nullptr) << log_->Entries().back().text;
    ASSERT_NE(shot->texture, nullptr);
    const eng::Texture& t = *shot->texture;
    ASSERT_EQ(t.width(), 320);
    ASSERT_EQ(t.height(), 240);
    EXPECT_EQ(shot->pivot, glm::vec2(0.5f, 0.5f));
    EXPECT_EQ(shot->pixelsPerUnit, 100.f);

    // The capture is the frame the window holds, row for row (the window reads top row first).
    std::vector<std::uint8_t> window;
    int w = 0, h = 0;
    ASSERT_TRUE(window_->ReadPixels(window, w, h));
    ASSERT_EQ(window.size(), t.pixels().size());
    const std::size_t row = 320 * 4;
    for (int y = 0; y < 240; ++y)
        ASSERT_TRUE(std::equal(
            t.pixels().begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)),
            t.pixels().begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y + 1)),
            window.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(239 - y))))
            << "row " << y;

    // The scene's colours: sky in a corner, grey box, and the lines.
    EXPECT_TRUE(glm::all(glm::lessThan(glm::abs(t.GetPixel(2, 2) - kSky), glm::vec4(0.01f))));
    const glm::vec4 boxFace = t.GetPixel(160 + 12, 120 - 12);
    EXPECT_LT(glm::abs(boxFace.r - boxFace.b), 0.05f);
    EXPECT_GT(boxFace.r, 0.2f);
    for (glm::vec3 arm : {glm::vec3(3.2f, 0.3f, 5.f), glm::vec3(-3.f, 0.3f, 5.f), glm::vec3(0.2f, 3.5f, 5.f),
                          glm::vec3(0.2f, -3.f, 5.f)})
        EXPECT_GE(CountNear(t, arm, 2, kMagenta), 3) << "arm at " << arm.x << "," << arm.y;
    for (glm::vec3 hidden : {glm::vec3(0.9f, 0.3f, 5.f), glm::vec3(0.2f, -0.9f, 5.f)})
        EXPECT_EQ(CountNear(t, hidden, 3, kMagenta), 0) << "seen through the box at " << hidden.x;
    EXPECT_GE(CountNear(t, {-0.9f, -0.6f, -5.f}, 2, kYellow), 3);
    EXPECT_GE(CountNear(t, {-0.4f, -0.1f, -5.f}, 2, kYellow), 3);

    // Half a second later both crosses have gone from the picture.
    Frames(16);
    const std::shared_ptr<eng::Sprite> later = CaptureNextFrame();
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(CountNear(*later->texture, {3.2f, 0.3f, 5.f}, 3, kMagenta), 0);
    EXPECT_EQ(CountNear(*later->texture, {-0.9f, -0.6f, -5.f}, 3, kYellow), 0);
    EXPECT_TRUE(glm::all(glm::lessThan(glm::abs(later->texture->GetPixel(2, 2) - kSky), glm::vec4(0.01f))));
}

}  // namespace
