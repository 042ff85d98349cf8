// Draws small scenes through the GL backend on an offscreen context and reads the pixels back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/FrameLoop.h"
#include "engine/platform/GameWindow.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/render/UiDrawList.h"
#include "engine/render/gl/GlRenderer.h"
#include "tests/engine/platform/GlTestSupport.h"
#include "tests/support/EngineFixture.h"

namespace {

// Builds small scenes, renders them through a real GL window and judges the result by its pixels.
// The fixture opens the window and attaches it to the engine, helpers add a camera and boxes,
// Frames draws, and Grab copies the picture into an Image. Places to sample mostly come from the
// camera's WorldToScreenPoint, whose bottom-left origin Image shares. This colour is the
// background MakeCamera sets, so a pixel that matches it has nothing drawn over it. Overlays are
// registered by address and have to be removed before they are destroyed.
const glm::vec4 kSky{0.45f, 0.75f, 0.95f, 1.f};

// A copy of one frame, four bytes to a pixel. At does not check its coordinates, so they must lie
// inside the picture; Count clips to it.
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // top row first
    // x from the left, y from the bottom, like screen points.
    glm::vec3 At(int x, int y) const {
        // Rows are stored from the top, so y is flipped: in a 320x240 picture (3, 3) is row 236,
        // and its red byte is at (236 * 320 + 3) * 4 = 302092.
        const std::size_t i = (static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) +
                               static_cast<std::size_t>(x)) *
                              4;
        return glm::vec3(rgba[i], rgba[i + 1], rgba[i + 2]) / 255.f;
    }
    // Fractions are cut off, which gives the pixel that contains the point.
    glm::vec3 At(glm::vec2 p) const { return At(static_cast<int>(p.x), static_cast<int>(p.y)); }
    // Pixels within `radius` of p that pass the test.
    template <class F>
    int Count(glm::vec2 p, int radius, F&& test) const {
        // The area is a square of 2 * radius + 1 pixels a side, so radius 30 looks at up to 61 *
        // 61 = 3721 pixels. Parts outside the picture are left out.
        int n = 0;
        for (int y = static_cast<int>(p.y) - radius; y <= static_cast<int>(p.y) + radius; ++y)
            for (int x = static_cast<int>(p.x) - radius; x <= static_cast<int>(p.x) + radius; ++x)
                if (x >= 0 && y >= 0 && x < width && y < height && test(At(x, y))) ++n;
        return n;
    }
};

// Every channel has to be within the tolerance by itself; 0.02 is about 5 steps of 255.
bool Near(const glm::vec3& a, const glm::vec3& b, float tol = 0.02f) {
    return glm::all(glm::lessThanEqual(glm::abs(a - b), glm::vec3(tol)));
}
float Luma(const glm::vec3& c) {
    // The weights add up to 1, so a grey keeps its own value.
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}

// Paints a green panel with a caption in Latin and Chinese at the bottom-left corner.
class TestOverlay : public eng::UiSource {
public:
    int order = 0;
    glm::vec4 color{0.2f, 0.8f, 0.3f, 1.f};
    // The panel and the caption share this rectangle, so moving it moves both.
    glm::vec2 min{0.f}, max{150.f, 40.f};
    void BuildUi(eng::UiDrawList& out, int, int) override {
        eng::UiQuad q;
        q.min = min;
        q.max = max;
        q.color = color;
        // The panel is added before the text, so the caption is painted on top of it.
        out.Add(q);
        eng::UiText t;
        t.min = min;
        t.max = max;
        t.fontSize = 24.f;
        t.horizontal = eng::UiAlign::Center;
        // The two spans differ in colour so that a test can tell by the ink whether the Latin or
        // the Chinese part was drawn.
        t.spans.push_back({"Hi ", glm::vec4(1.f), 0.f, true, nullptr, 1.f});
        t.spans.push_back({"你好", glm::vec4(1.f, 1.f, 0.f, 1.f), 0.f, false, nullptr, 1.f});
        out.Add(std::move(t));
    }
    int uiSortingOrder() const override { return order; }
};

class GlRenderTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::WindowOptions o;
        // Size and sample count are read here, so a derived fixture has to set them before it
        // calls this SetUp.
        o.width = size_.x;
        o.height = size_.y;
        o.visible = false;
        o.resizable = false;
        o.msaaSamples = msaa_;
        o.msaaInSoftware = true;
        testing_support::KeepGlDriverLoaded();
        std::string reason;
        window_ = eng::GameWindow::Open(o, reason);
        if (!window_) GTEST_SKIP() << "no GL context here: " << reason;
        std::string error;
        ASSERT_TRUE(window_->Attach(engine(), error)) << error;
    }
    void TearDown() override {
        // Runs for tests that never added the overlay too. After a skip there is no window, and
        // the render system is left alone.
        if (window_) eng::RenderSystem::Get().RemoveUiSource(&overlay_);
        window_.reset();
        EngineTest::TearDown();
    }

    eng::Camera* MakeCamera(bool orthographic = true) {
        auto* go = eng::GameObject::Create("Main Camera");
        // Camera::main() finds the camera by this tag, which IslandScene relies on.
        go->tag = std::string(eng::Camera::kMainCameraTag);
        // The camera stands back along -z and looks towards +z, so the faces of a box at the
        // origin that it sees point to -z.
        go->transform()->SetPosition({0.f, 0.f, -10.f});
        auto* cam = go->AddComponent<eng::Camera>();
        cam->orthographic = orthographic;
        cam->orthographicSize = 5.f;
        cam->backgroundColor = kSky;
        return cam;
    }

    eng::GameObject* MakeBox(glm::vec3 at, glm::vec3 scale, glm::vec4 color) {
        auto* go = eng::GameObject::Create("Box");
        go->transform()->SetPosition(at);
        go->transform()->localScale = scale;
        go->AddComponent<eng::MeshFilter>()->sharedMesh = eng::Mesh::SharedPrimitive(eng::PrimitiveType::Box);
        // The mesh is shared between boxes but the material is new for each, so colouring one box
        // leaves the others as they were.
        auto mat = std::make_shared<eng::Material>();
        mat->SetColor(color);
        go->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(mat);
        return go;
    }

    Image Grab() {
        Image img;
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void.
        EXPECT_TRUE(window_->ReadPixels(img.rgba, img.width, img.height));
        return img;
    }

    glm::ivec2 size_{320, 240};
    int msaa_ = 0;  // exact pixels at edges
    std::unique_ptr<eng::GameWindow> window_;
    TestOverlay overlay_;
};

// The picture for the docs: larger and smoothed.
class GlDemoTest : public GlRenderTest {
protected:
    void SetUp() override {
        // Set before the base SetUp, which opens the window with these values.
        size_ = {960, 540};
        msaa_ = 4;
        GlRenderTest::SetUp();
    }
};

TEST_F(GlRenderTest, DrawsLitBoxParticlesTextAndOverlayOverTheBackground) {
    eng::Camera* cam = MakeCamera();
    auto* sun = eng::GameObject::Create("Sun");
    auto* light = sun->AddComponent<eng::Light>();
    light->color = glm::vec4(1.f);
    MakeBox({-3.f, 0.f, 0.f}, glm::vec3(3.f), {1.f, 0.45f, 0.35f, 1.f});

    auto* fx = eng::GameObject::Create("Burst");
    fx->transform()->SetPosition({3.f, 2.f, 0.f});
    auto* ps = fx->AddComponent<eng::ParticleSystem>();
    // The burst is made to stand still: no speed, no steady emission and a tiny shape put all five
    // particles on nearly one spot, and their ten seconds outlast the few frames drawn. One pixel
    // can then be sampled for their colour.
    ps->loop = false;
    ps->startSpeed = 0.f;
    ps->startLifetime = 10.f;
    ps->startSize = 1.5f;
    ps->startColor = {1.f, 0.9f, 0.1f, 1.f};
    ps->rateOverTime = 0.f;
    ps->shape = eng::ParticleShape::Sphere;
    ps->shapeRadius = 0.01f;
    ps->bursts = {{0.f, 5}};
    fx->AddComponent<eng::ParticleSystemRenderer>();
    ps->Play();

    auto* label = eng::GameObject::Create("Money");
    label->transform()->SetPosition({3.f, -2.f, 0.f});
    auto* text = label->AddComponent<eng::TextMesh>();
    text->text = "888";
    text->characterSize = 2.f;
    text->color = {0.1f, 0.2f, 0.85f, 1.f};

    // overlay_ belongs to the fixture, so TearDown takes it out again, even when an ASSERT ends
    // the test early.
    eng::RenderSystem::Get().AddUiSource(&overlay_);

    // The light shines into the screen: the box's front face gets it fully.
    sun->transform()->SetRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
    Frames(3);
    ASSERT_GT(ps->particleCount(), 0);
    const Image lit = Grab();
    ASSERT_EQ(lit.width, 320);
    ASSERT_EQ(lit.height, 240);

    // The front face is nearer than the box's centre, but without perspective both fall on the
    // same pixel.
    const glm::vec2 boxAt(cam->WorldToScreenPoint({-3.f, 0.f, 0.f}));
    const glm::vec3 face = lit.At(boxAt);
    EXPECT_GT(face.r, 0.7f);
    // Lighting may change the exact shade, so the face is only required to be clearly redder than
    // it is green or blue.
    EXPECT_GT(face.r, face.g + 0.2f);
    EXPECT_GT(face.r, face.b + 0.2f);

    const glm::vec2 burstAt(cam->WorldToScreenPoint({3.f, 2.f, 0.f}));
    const glm::vec3 spark = lit.At(burstAt);
    EXPECT_GT(spark.r, 0.8f);
    EXPECT_GT(spark.g, 0.7f);
    EXPECT_LT(spark.b, 0.4f);

    const glm::vec2 textAt(cam->WorldToScreenPoint({3.f, -2.f, 0.f}));
    // The sky is even bluer than the text, with b at 0.95; its r of 0.45 is what keeps it from
    // being counted.
    const int inked = lit.Count(textAt, 30, [](glm::vec3 c) { return c.b > 0.6f && c.r < 0.3f; });
    EXPECT_GT(inked, 40) << "the text is missing or not in its colour";

    // Overlay: the panel's corner is green; the caption puts white and yellow ink on it.
    EXPECT_TRUE(Near(lit.At(3, 3), {0.2f, 0.8f, 0.3f}, 0.03f));
    const auto white = [](glm::vec3 c) { return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f; };
    const auto yellow = [](glm::vec3 c) { return c.r > 0.9f && c.g > 0.9f && c.b < 0.3f; };
    // The caption is centred in the 150-pixel panel, with the white part on the left and the
    // yellow on the right. This square covers x from 30 to 60, and the one for the Chinese covers
    // x from 75 to 115.
    EXPECT_GT(lit.Count({45.f, 20.f}, 15, white), 15);
    // Yellow this far left would mean that the second span was laid over the first.
    EXPECT_EQ(lit.Count({45.f, 20.f}, 15, yellow), 0);
    EXPECT_GT(lit.Count({95.f, 20.f}, 20, yellow), 30) << "the Chinese caption is missing";

    // Everywhere else the background, exactly.
    for (glm::vec2 p :
         {glm::vec2(160.f, 235.f), glm::vec2(5.f, 230.f), glm::vec2(315.f, 120.f), glm::vec2(160.f, 120.f)})
        EXPECT_TRUE(Near(lit.At(p), glm::vec3(kSky), 0.01f)) << "at " << p.x << "," << p.y;

    // Turned around, the light reaches the face only through the ambient and the soft wrap:
    // darker, but still clearly coloured rather than black or grey.
    sun->transform()->SetEulerAngles({0.f, 180.f, 0.f});
    Frames(1);
    const glm::vec3 shaded = Grab().At(boxAt);
    // Both bounds are relative to the lit face. If that had the material's own colour, its luma
    // would be about 0.60, and the shaded one would have to lie between about 0.18 and 0.48.
    EXPECT_LT(Luma(shaded), Luma(face) * 0.8f);
    EXPECT_GT(Luma(shaded), Luma(face) * 0.3f);
    EXPECT_GT(shaded.r, shaded.b + 0.1f);
}

TEST_F(GlRenderTest, PerspectiveCameraAndOverlayOrder) {
    eng::Camera* cam = MakeCamera(false);
    MakeBox({0.f, 0.f, 0.f}, glm::vec3(2.f), {0.2f, 0.4f, 1.f, 1.f});
    // Two overlays on the same spot: the higher sorting order paints last, whatever the order added.
    TestOverlay top;
    top.order = 5;
    top.color = {1.f, 0.f, 1.f, 1.f};
    top.min = {200.f, 200.f};
    top.max = {240.f, 230.f};
    overlay_.min = top.min;
    overlay_.max = top.max;
    // The overlay with order 5 is added first and the one with order 0 second, so painting in the
    // order of adding would leave green on top.
    eng::RenderSystem::Get().AddUiSource(&top);
    eng::RenderSystem::Get().AddUiSource(&overlay_);
    Frames(2);
    const Image img = Grab();
    // This overlay is a local variable, so it is taken out before the checks and well before it
    // goes out of scope.
    eng::RenderSystem::Get().RemoveUiSource(&top);

    const glm::vec3 centre = img.At(glm::vec2(cam->WorldToScreenPoint({0.f, 0.f, 0.f})));
    EXPECT_GT(centre.b, centre.r + 0.3f);
    // A 2-unit box 10 units away under a 60° view spans about a fifth of the height.
    const glm::vec2 edge(cam->WorldToScreenPoint({0.f, 0.9f, -1.f}));
    // The front face is 9 units away, where a unit is about 23 pixels. It ends at y = 1, so 0.9 is
    // about two pixels inside the edge, and 1.6 in the next check is about 14 above it.
    EXPECT_FALSE(Near(img.At(edge), glm::vec3(kSky), 0.05f));
    EXPECT_TRUE(Near(img.At(glm::vec2(cam->WorldToScreenPoint({0.f, 1.6f, -1.f}))), glm::vec3(kSky), 0.01f));
    // Two pixels in from the corner the panel is bare of caption ink, so its plain colour shows
    // which overlay came last.
    EXPECT_TRUE(Near(img.At(202, 202), {1.f, 0.f, 1.f}, 0.02f));
}

TEST_F(GlRenderTest, ScreenshotAtAGameTimeIsAPngOfTheFrame) {
    MakeCamera();
    auto* box = MakeBox({0.f, 0.f, 0.f}, glm::vec3(4.f), {1.f, 0.8f, 0.2f, 1.f});
    testing_support::TempDir dir;
    eng::FrameLoopOptions o;
    // Game time then advances by a fixed step instead of the clock, which makes the frame count
    // below exact: 30 frames for one second.
    o.realtime = false;
    o.seconds = 1.0;
    o.screenshotAt = 0.5;
    o.screenshotPath = dir.path() + "/shot.png";
    // The box leaves at 0.6 s: the picture must be the one from 0.5 s.
    box->transform()->SetPosition({0.f, 0.f, 0.f});
    eng::GameObject* mover = eng::GameObject::Create("Mover");
    struct Mover : eng::Component {
        ENG_COMPONENT(Mover)
        eng::Handle<eng::Transform> target;
        void Update() override {
            // The first frame past 0.6 s comes after the one captured at 0.5 s. Later frames set
            // the same position again, which changes nothing.
            if (eng::Time::time() > 0.6 && target) target->SetPosition({100.f, 0.f, 0.f});
        }
    };
    mover->AddComponent<Mover>()->target = box->transform();
    const eng::FrameLoopResult r = eng::RunFrameLoop(engine(), window_.get(), o);
    ASSERT_TRUE(r.screenshotWritten) << r.screenshotError;
    EXPECT_EQ(r.frames, 30u);

    std::ifstream in(o.screenshotPath, std::ios::binary);
    // A PNG starts with 8 signature bytes, then the header chunk's 4-byte length and 4-byte name.
    // Width follows at byte 16 and height at byte 20, so 24 bytes are enough.
    std::vector<unsigned char> head(24);
    in.read(reinterpret_cast<char*>(head.data()), 24);
    ASSERT_TRUE(in);
    // The letters are bytes 1 to 3; byte 0 is not a letter.
    EXPECT_EQ(std::string(head.begin() + 1, head.begin() + 4), "PNG");
    const auto be32 = [&](int at) {
        // PNG numbers have the high byte first: 320 is stored as 0, 0, 1, 64, which gives 256 +
        // 64. The bytes are unsigned, so none of them turns negative when shifted.
        return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3];
    };
    EXPECT_EQ(be32(16), 320);
    EXPECT_EQ(be32(20), 240);
    // No partly written file may be left beside the finished picture.
    EXPECT_FALSE(std::filesystem::exists(o.screenshotPath + ".part"));
    // The box has left by the end: the live frame shows only sky at the centre.
    EXPECT_TRUE(Near(Grab().At(160, 120), glm::vec3(kSky), 0.01f));

    // A screenshot into a folder that does not exist fails with the reason, and writes nothing.
    std::string error;
    EXPECT_FALSE(window_->SaveScreenshot(dir.path() + "/missing/shot.png", error));
    EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
}

TEST_F(GlDemoTest, IslandScene) {
    // Writes the demo picture when asked (IR_DEMO_SCREENSHOT=path); otherwise checks it renders.
    MakeCamera();
    eng::Camera* cam = eng::Camera::main();
    // From (-14, 14, -14) the origin is about 19.8 away along the ground and 14 down, an angle of
    // about 35 degrees, so this rotation looks almost straight at the middle of the island.
    cam->transform()->SetEulerAngles({35.f, 45.f, 0.f});
    cam->transform()->SetPosition(glm::vec3(-14.f, 14.f, -14.f));
    cam->orthographicSize = 6.f;
    cam->backgroundColor = {0.36f, 0.74f, 0.86f, 1.f};
    auto* sun = eng::GameObject::Create("Sun");
    sun->AddComponent<eng::Light>();
    sun->transform()->SetEulerAngles({55.f, -30.f, 0.f});

    // Like MakeBox, but for any primitive and with a rotation. It returns the object so that
    // another part can be placed relative to it.
    auto part = [&](eng::PrimitiveType type, glm::vec3 at, glm::vec3 scale, glm::vec4 color,
                    glm::vec3 euler = glm::vec3(0.f)) {
        auto* go = eng::GameObject::Create("Part");
        go->transform()->SetPosition(at);
        go->transform()->SetEulerAngles(euler);
        go->transform()->localScale = scale;
        go->AddComponent<eng::MeshFilter>()->sharedMesh = eng::Mesh::SharedPrimitive(type);
        auto mat = std::make_shared<eng::Material>();
        mat->SetColor(color);
        go->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(mat);
        return go;
    };
    using P = eng::PrimitiveType;
    part(P::Plane, {0.f, -0.05f, 0.f}, {60.f, 1.f, 60.f}, {0.25f, 0.66f, 0.85f, 1.f});   // sea
    part(P::Cylinder, {0.f, 0.f, 0.f}, {13.f, 0.3f, 13.f}, {0.98f, 0.88f, 0.62f, 1.f});  // sand
    // As thick as the sand but centred 0.05 higher, so the two tops are not in one plane, where
    // they would fight over the same depth.
    part(P::Cylinder, {0.f, 0.05f, 0.f}, {9.f, 0.3f, 9.f}, {0.55f, 0.82f, 0.42f, 1.f});  // lawn
    part(P::Box, {0.f, 0.21f, 0.f}, {1.2f, 0.02f, 9.f}, {0.95f, 0.82f, 0.6f, 1.f});      // path
    part(P::Box, {2.2f, 1.f, 1.2f}, {2.2f, 1.6f, 1.8f}, {1.f, 0.62f, 0.45f, 1.f});       // bar
    part(P::Cone, {2.2f, 2.6f, 1.2f}, {3.f, 1.7f, 2.6f}, {0.86f, 0.3f, 0.3f, 1.f});      // roof
    part(P::Box, {-2.4f, 0.8f, -1.4f}, {1.6f, 1.2f, 1.6f}, {0.55f, 0.75f, 1.f, 1.f});    // pool house
    part(P::Box, {-2.4f, 0.25f, 1.8f}, {2.4f, 0.1f, 1.6f}, {0.35f, 0.8f, 0.95f, 1.f});   // pool
    for (glm::vec3 at : {glm::vec3(-4.5f, 0.f, 3.f), glm::vec3(4.6f, 0.f, -2.8f), glm::vec3(0.5f, 0.f, 4.8f),
                         glm::vec3(-1.f, 0.f, -4.6f)}) {
        // A tree is a thin trunk with a flattened sphere as its crown, both placed from the same
        // ground point.
        part(P::Cylinder, at + glm::vec3(0.f, 1.2f, 0.f), {0.25f, 2.f, 0.25f}, {0.62f, 0.42f, 0.26f, 1.f});
        part(P::Sphere, at + glm::vec3(0.f, 2.4f, 0.f), {1.6f, 0.7f, 1.6f}, {0.25f, 0.7f, 0.35f, 1.f});
    }
    const glm::vec4 swim[] = {
        {1.f, 0.4f, 0.6f, 1.f}, {1.f, 0.85f, 0.2f, 1.f}, {0.5f, 0.4f, 1.f, 1.f}, {0.2f, 0.85f, 0.7f, 1.f}};
    for (int i = 0; i < 4; ++i) {
        // x switches between -0.2 and 0.3 while z runs -2.5, -0.9, 0.7, 2.3, so the figures stand
        // in a zigzag line. The count of four must not exceed the colours in swim.
        const glm::vec3 at(-0.2f + 0.5f * static_cast<float>(i % 2), 0.7f,
                           -2.5f + 1.6f * static_cast<float>(i));
        part(P::Capsule, at, {0.45f, 0.3f, 0.45f}, swim[i]);
        part(P::Sphere, at + glm::vec3(0.f, 0.45f, 0.f), glm::vec3(0.32f), {1.f, 0.82f, 0.68f, 1.f});
    }
    auto* boat = part(P::Box, {8.f, 0.2f, -5.f}, {1.4f, 0.5f, 3.2f}, {1.f, 1.f, 1.f, 1.f}, {0.f, 30.f, 0.f});
    // Not a child of the boat: it takes the boat's position and repeats its 30-degree turn, so
    // both lines have to change together.
    part(P::Box, boat->transform()->position() + glm::vec3(0.f, 0.5f, 0.f), {1.f, 0.5f, 1.2f},
         {0.9f, 0.35f, 0.3f, 1.f}, {0.f, 30.f, 0.f});

    auto* coins = eng::GameObject::Create("Coins");
    coins->transform()->SetPosition({0.3f, 1.8f, 0.7f});
    auto* ps = coins->AddComponent<eng::ParticleSystem>();
    ps->loop = false;
    ps->startSpeed = {1.f, 2.f};
    ps->startLifetime = 5.f;
    ps->startSize = {0.3f, 0.45f};
    ps->startColor = {1.f, 0.84f, 0.2f, 1.f};
    ps->rateOverTime = 0.f;
    ps->shape = eng::ParticleShape::Sphere;
    ps->shapeRadius = 0.3f;
    // With no steady emission, this burst at time zero is the source of all the coins.
    ps->bursts = {{0.f, 14}};
    ps->Play();
    auto* money = eng::GameObject::Create("Money");
    money->transform()->SetPosition({0.3f, 3.1f, 0.7f});
    auto* text = money->AddComponent<eng::TextMesh>();
    text->text = "+30";
    text->characterSize = 0.9f;
    text->color = {1.f, 0.9f, 0.25f, 1.f};
    text->outlineWidth = 0.06f;
    text->outlineColor = {0.45f, 0.25f, 0.05f, 1.f};

    struct Bars : eng::UiSource {
        void BuildUi(eng::UiDrawList& out, int w, int h) override {
            // The layout follows the size passed in. With y counted from the bottom, the top bar
            // begins at fh - 44, which is 496 in a 540-pixel picture.
            const float fw = static_cast<float>(w), fh = static_cast<float>(h);
            eng::UiQuad top;
            top.min = {0.f, fh - 44.f};
            top.max = {fw, fh};
            top.color = {0.1f, 0.35f, 0.55f, 0.85f};
            out.Add(top);
            eng::UiQuad bottom;
            bottom.min = {0.f, 0.f};
            bottom.max = {fw, 52.f};
            bottom.color = {1.f, 1.f, 1.f, 0.9f};
            out.Add(bottom);
            eng::UiText title;
            title.min = {16.f, fh - 44.f};
            title.max = {fw - 16.f, fh};
            title.fontSize = 24.f;
            title.spans.push_back({"Idle Resort ", glm::vec4(1.f), 0.f, true, nullptr, 1.f});
            title.spans.push_back({"度假村", {1.f, 0.85f, 0.3f, 1.f}, 0.f, false, nullptr, 1.f});
            out.Add(title);
            // The copy keeps the title's box and font size; new spans and end alignment put it at
            // the right of the same bar.
            eng::UiText cash = title;
            cash.spans = {{"1,250", {1.f, 0.9f, 0.3f, 1.f}, 26.f, true, nullptr, 1.f}};
            cash.horizontal = eng::UiAlign::End;
            out.Add(cash);
            const char* labels[] = {"Build", "Shop", "Hero", "Map"};
            for (int i = 0; i < 4; ++i) {
                // Four buttons of 104 with steps of 118 take up 458 pixels, so starting 230 left
                // of the middle centres them. At a width of 960 they begin at 250, 368, 486 and
                // 604.
                const float x0 = fw * 0.5f - 230.f + 118.f * static_cast<float>(i);
                eng::UiQuad b;
                b.min = {x0, 8.f};
                b.max = {x0 + 104.f, 44.f};
                b.color = i == 0 ? glm::vec4(1.f, 0.6f, 0.25f, 1.f) : glm::vec4(0.25f, 0.65f, 0.9f, 1.f);
                out.Add(b);
                eng::UiText t;
                t.min = b.min;
                t.max = b.max;
                t.fontSize = 20.f;
                t.horizontal = eng::UiAlign::Center;
                t.spans.push_back({labels[i], glm::vec4(1.f), 0.f, true, nullptr, 1.f});
                out.Add(t);
            }
        }
    } bars;
    eng::RenderSystem::Get().AddUiSource(&bars);
    // Several frames let the coins move apart before the picture is taken.
    Frames(12);
    const Image img = Grab();
    // bars is a local variable too and has to be taken out before the test returns.
    eng::RenderSystem::Get().RemoveUiSource(&bars);

    std::set<std::uint32_t> colours;
    // Every seventh pixel is read, about 74,000 of 960x540. As 960 is not a multiple of 7, the
    // sampled columns shift from row to row.
    for (std::size_t i = 0; i + 3 < img.rgba.size(); i += 4 * 7)
        colours.insert((img.rgba[i] << 16) | (img.rgba[i + 1] << 8) | img.rgba[i + 2]);
    // Flat fills alone would give far fewer colours; shading and smoothed edges supply the rest.
    EXPECT_GT(colours.size(), 200u);
    // Without the variable no file is written, and the colour count is the check that remains.
    if (const char* out = std::getenv("IR_DEMO_SCREENSHOT")) {
        std::string error;
        EXPECT_TRUE(window_->SaveScreenshot(out, error)) << error;
    }
}

}  // namespace
