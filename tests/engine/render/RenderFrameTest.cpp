// What the render module hands a backend each frame: texts, the sun, UI layers in order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetLoader.h"
#include "engine/async/Awaitables.h"
#include "engine/async/Scheduler.h"
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/UiDrawList.h"
#include "tests/support/EngineFixture.h"

namespace {

// Copies the parts of a frame that the tests compare, replacing them on each Render. The mesh and
// material pointers in an item are kept for comparing addresses; the recorder doesn't own them, so
// they must not be followed once the scene has let go of them.
class Recorder final : public eng::Renderer {
public:
    std::string_view name() const override { return "recorder"; }
    void Render(const eng::RenderFrame& f) override {
        texts.clear();
        for (const auto& t : f.texts) texts.push_back(t.text->text);
        light = f.light;
        items.clear();
        // Column 3 of the matrix holds the translation, so this is the item's world position.
        for (const auto& i : f.items) items.push_back({i.mesh, glm::vec3(i.localToWorld[3]), i.material});
        lines.assign(f.lines.begin(), f.lines.end());
        uiOrder.clear();
        // The frame may come without a UI list. Quads are read in the list's paint order, and the
        // red channel tells which Layer drew them.
        if (f.ui)
            for (const auto& e : f.ui->order())
                if (e.kind == eng::UiDrawList::Kind::Quad) uiOrder.push_back(f.ui->quad(e).color.r);
    }
    struct Item {
        const eng::Mesh* mesh;
        glm::vec3 at;
        const eng::Material* material;
    };
    std::vector<Item> items;
    std::vector<std::string> texts;
    eng::LightInfo light;
    std::vector<eng::DebugLine> lines;
    std::vector<float> uiOrder;
};

// A UI source that draws one quad per build, with its tag as the red value. The order field is
// public and read through uiSortingOrder, so a test can change it between frames.
struct Layer : eng::UiSource {
    Layer(int o, float id) : order(o), tag(id) {}
    int order;
    float tag;
    int uiSortingOrder() const override { return order; }
    void BuildUi(eng::UiDrawList& out, int, int) override {
        eng::UiQuad q;
        q.color.r = tag;
        out.Add(q);
    }
};

class RenderFrameTest : public testing_support::EngineTest {
protected:
    // The order matters: the prefab is written before the engine starts on that directory, and the
    // backend is set once the engine is up. rec_ is taken before the move, because rec is null
    // afterwards; from then on the render system owns the recorder.
    void SetUp() override {
        EngineTest::SetUp();
        dir_ = std::make_unique<testing_support::TempDir>();
        testing_support::WriteFile(dir_->path(), "prefabs/Hud.json", R"({
          "name": "Hud",
          "components": [{"type": "TextMesh", "text": "+30", "anchor": "LowerLeft", "fontSize": 40,
                          "color": "#ffcc00", "outlineWidth": 0.05}],
          "children": [{"name": "Sun", "transform": {"rotation": [90, 0, 0]},
                        "components": [{"type": "Light", "color": "#ffffff", "intensity": 0.5}]},
                       {"name": "Odd", "components": [{"type": "TextMesh", "text": "x", "anchor": "Sideways"}]}]})");
        StartEngine(dir_->path());
        auto rec = std::make_unique<Recorder>();
        rec_ = rec.get();
        eng::RenderSystem::Get().SetBackend(std::move(rec));
    }
    // Held as a member so that the directory is still there when a test instantiates the prefab.
    std::unique_ptr<testing_support::TempDir> dir_;
    Recorder* rec_ = nullptr;
};

TEST_F(RenderFrameTest, TextsAndTheSunComeFromTheSceneWithDefaultsWhenAbsent) {
    auto op = engine().assets().Instantiate("Hud");
    Frames(2);
    ASSERT_TRUE(op.Succeeded());
    eng::GameObject* hud = op.Result().Get();
    auto* text = hud->GetComponent<eng::TextMesh>();
    EXPECT_EQ(text->anchor, eng::TextAnchor::LowerLeft);
    EXPECT_EQ(text->fontSize, 40);
    // The green part of #ffcc00 is 0xcc, or 204 / 255 = 0.8.
    EXPECT_FLOAT_EQ(text->color.g, 0.8f);
    auto* odd = hud->transform()->Find("Odd")->gameObject()->GetComponent<eng::TextMesh>();
    EXPECT_EQ(odd->anchor, eng::TextAnchor::MiddleCenter);  // an unknown name keeps the default
    EXPECT_TRUE(log_->Contains(eng::LogLevel::Warning, "[Prefab] Hud: unknown text anchor \"Sideways\""));

    EXPECT_EQ(rec_->texts, (std::vector<std::string>{"+30", "x"}));
    EXPECT_TRUE(rec_->light.fromScene);
    // The backend gets the colour already multiplied by the intensity: white times 0.5.
    EXPECT_NEAR(rec_->light.color.r, 0.5f, 1e-5f);
    EXPECT_NEAR(rec_->light.direction.y, -1.f, 1e-4f);  // pitched 90°: shining straight down

    // Hidden, empty or disabled texts are not drawn; without a light the default sun shines.
    odd->gameObject()->SetActive(false);
    // Three ways to drop out in one frame: Odd is inactive, the other text is an empty string, and
    // the only light is inactive.
    text->text.clear();
    hud->transform()->Find("Sun")->gameObject()->SetActive(false);
    Frames(1);
    EXPECT_TRUE(rec_->texts.empty());
    EXPECT_FALSE(rec_->light.fromScene);
    EXPECT_LT(rec_->light.direction.y, -0.5f);
    text->text = "+31";
    Frames(1);
    EXPECT_EQ(rec_->texts, (std::vector<std::string>{"+31"}));
    // Disabling the component hides the text while its object stays active.
    text->SetEnabled(false);
    Frames(1);
    EXPECT_TRUE(rec_->texts.empty());
}

TEST_F(RenderFrameTest, SkinnedMeshesDrawAtTheirRootBone) {
    auto* avatar = eng::GameObject::Create("Avatar");
    avatar->transform()->SetPosition({5.f, 0.f, 0.f});
    auto* hips = eng::GameObject::Create("Hips", avatar->transform());
    // Relative to the avatar at (5, 0, 0), this puts the bone at (5, 1, 2) in the world.
    hips->transform()->localPosition = {0.f, 1.f, 2.f};
    auto* skin = avatar->AddComponent<eng::SkinnedMeshRenderer>();
    const auto box = eng::Mesh::SharedPrimitive(eng::PrimitiveType::Box);
    skin->sharedMesh = box;
    auto red = std::make_shared<eng::Material>();
    skin->SetSharedMaterial(red);
    auto items = [this] {
        std::vector<glm::vec3> at;
        for (const auto& i : rec_->items) at.push_back(i.at);
        return at;
    };

    Frames(1);
    EXPECT_EQ(items(), (std::vector<glm::vec3>{{5.f, 0.f, 0.f}}));  // no root bone: its own placement
    ASSERT_EQ(rec_->items.size(), 1u);
    EXPECT_EQ(rec_->items[0].mesh, box.get());
    EXPECT_EQ(rec_->items[0].material, red.get());
    skin->rootBone = hips->transform();
    Frames(1);
    EXPECT_EQ(items(), (std::vector<glm::vec3>{{5.f, 1.f, 2.f}}));
    // The test leaves rootBone set, so the renderer has to notice that the bone is gone and return
    // to its own transform. Two frames are run because destruction takes effect at the end of the
    // first.
    eng::Destroy(hips);
    Frames(2);
    EXPECT_EQ(items(), (std::vector<glm::vec3>{{5.f, 0.f, 0.f}}));
    skin->SetEnabled(false);
    Frames(1);
    EXPECT_TRUE(rec_->items.empty());
    skin->SetEnabled(true);
    // An enabled renderer without a mesh adds no item. The mesh is put back before the avatar is
    // destroyed, so the last check shows the effect of the destruction and not of the missing
    // mesh.
    skin->sharedMesh.reset();
    Frames(1);
    EXPECT_TRUE(rec_->items.empty());
    skin->sharedMesh = box;
    eng::Destroy(avatar);
    Frames(2);
    EXPECT_TRUE(rec_->items.empty());
}

TEST_F(RenderFrameTest, TheCameraLeavesOutWhatItCannotSeeAndSmallObjectsDrawAtLowerDetail) {
    auto* camGo = eng::GameObject::Create("Main Camera");
    camGo->tag = std::string(eng::Camera::kMainCameraTag);
    camGo->transform()->SetPosition({0.f, 0.f, -10.f});  // looking along +z
    auto* cam = camGo->AddComponent<eng::Camera>();
    cam->orthographic = true;
    // Half the height of the view: with aspect 1 the camera sees x and y from -5 to 5.
    cam->orthographicSize = 5.f;
    cam->SetAspect(1.f);
    const auto full = eng::Mesh::CreatePrimitive(eng::PrimitiveType::Sphere, 24);
    const auto mid = eng::Mesh::CreatePrimitive(eng::PrimitiveType::Sphere, 8);
    const auto low = eng::Mesh::CreatePrimitive(eng::PrimitiveType::Sphere, 4);
    // Given with the smaller threshold first. Below 0.2 of the screen mid is drawn, below 0.05
    // low, and at larger sizes the full mesh.
    full->SetLods({{low, 0.05f}, {mid, 0.2f}});
    // Bounding sphere of a unit sphere's box: radius 0.866 times the scale; on screen r / 5.
    struct Case {
        glm::vec3 at;
        float scale;
        const eng::Mesh* drawn;  // null: left out
    };
    // Sizes are 0.866 * scale / 5. The ball at x = 5.5 reaches back to 4.63, inside the edge at 5,
    // so it stays, at size 0.17. The one at y = -7 reaches up only to -6.13 and is left out.
    const Case cases[] = {
        {{0.f, 0.f, 0.f}, 4.f, full.get()},     // 0.69 of the screen
        {{2.f, 0.f, 0.f}, 0.5f, mid.get()},     // 0.087
        {{-1.5f, 1.f, 0.f}, 0.15f, low.get()},  // 0.026
        {{5.5f, 0.f, 0.f}, 1.f, mid.get()},     // past the edge but overlapping it
        {{0.f, -7.f, 3.f}, 1.f, nullptr},       // below the view
        {{0.f, 0.f, -12.f}, 1.f, nullptr},      // behind the camera
        {{0.f, 0.f, 2000.f}, 1.f, nullptr},     // past the far plane
    };
    std::vector<eng::GameObject*> objects;
    for (const Case& c : cases) {
        auto* go = eng::GameObject::Create("Ball");
        go->transform()->SetPosition(c.at);
        go->transform()->localScale = glm::vec3(c.scale);
        go->AddComponent<eng::MeshFilter>()->sharedMesh = full;
        go->AddComponent<eng::MeshRenderer>();
        objects.push_back(go);
    }
    // Looks items up by position, since the balls share one name and differ in where they stand.
    // The null for a missing item matches the null that Case uses for a ball left out.
    auto drawnAt = [this](const glm::vec3& at) -> const eng::Mesh* {
        for (const auto& i : rec_->items)
            if (glm::length(i.at - at) < 1e-4f) return i.mesh;
        return nullptr;
    };
    Frames(1);
    for (const Case& c : cases) EXPECT_EQ(drawnAt(c.at), c.drawn) << c.at.x << "," << c.at.y << "," << c.at.z;

    // Bounds never worked out (a mesh made by hand) say nothing: it is drawn, whatever its origin.
    auto handMade = std::make_shared<eng::Mesh>();
    // Moved by 20, these corners lie between x = -2 and 2, inside the view, while the object's
    // origin is far outside. Judging by the origin, or by an empty box around it, would wrongly
    // drop the mesh.
    handMade->vertices = {{-22.f, 0.f, 0.f}, {-18.f, 0.f, 0.f}, {-20.f, 2.f, 0.f}};
    handMade->SetIndices({0, 1, 2}, 0);
    auto* sail = eng::GameObject::Create("Sail");
    sail->transform()->SetPosition({20.f, 0.f, 0.f});  // far off to the right; its triangle in view
    sail->AddComponent<eng::MeshFilter>()->sharedMesh = handMade;
    sail->AddComponent<eng::MeshRenderer>();
    Frames(1);
    EXPECT_EQ(drawnAt({20.f, 0.f, 0.f}), handMade.get());
    // Taken away again so that the item count at the end equals the number of balls.
    eng::Destroy(sail);

    // Zoomed in, the same objects are larger on screen; with a perspective lens, nearer is larger.
    cam->orthographicSize = 2.f;
    Frames(1);
    // The view is now 2 each way: 0.433 / 2 = 0.22 passes the full mesh's 0.2, and 0.13 / 2 =
    // 0.065 lifts the smallest ball from low to mid. The ball at 5.5 now lies wholly past the
    // edge.
    EXPECT_EQ(drawnAt(cases[1].at), full.get());
    EXPECT_EQ(drawnAt(cases[2].at), mid.get());
    EXPECT_EQ(drawnAt(cases[3].at), nullptr);
    cam->orthographic = false;
    cam->fieldOfView = 60.f;
    // This ball was below the view. Moved onto the camera's axis at distance 100, it is visible
    // and shows the effect of distance alone.
    objects[4]->transform()->SetPosition({0.f, 0.f, 90.f});
    Frames(1);
    // At distance 10 the view reaches 10 tan 30° = 5.77 to each side, so the ball at x = 5.5 is
    // inside again.
    EXPECT_EQ(drawnAt(cases[3].at), mid.get());       // 10 away: 0.866 / (10 tan 30°) = 0.15
    EXPECT_EQ(drawnAt({0.f, 0.f, 90.f}), low.get());  // the same ball 100 away: 0.015

    // Without a camera nothing is left out.
    eng::Destroy(camGo);
    Frames(2);
    // The count includes the balls behind the camera and past the far plane, which no earlier
    // frame drew.
    EXPECT_EQ(rec_->items.size(), objects.size());
}

TEST_F(RenderFrameTest, UiLayersPaintLowestOrderFirstAndTiesInTheOrderAdded) {
    Layer a(10, 0.1f), b(-5, 0.2f), c(10, 0.3f), d(0, 0.4f);
    for (Layer* l : {&a, &b, &c, &d}) eng::RenderSystem::Get().AddUiSource(l);
    eng::RenderSystem::Get().AddUiSource(&a);  // once only
    Frames(1);
    // Sorted by order: b at -5, d at 0, then a and c, both at 10, with a first because it was
    // added first. A second entry for a would show up as a fifth value.
    EXPECT_EQ(rec_->uiOrder, (std::vector<float>{0.2f, 0.4f, 0.1f, 0.3f}));
    // Orders may change between frames; ties still go by when the layer was added.
    d.order = 20;
    b.order = 10;
    Frames(1);
    // Now a, b and c tie at 10 and d is last at 20. b comes between a and c because it was added
    // between them, although it painted first in the frame before.
    EXPECT_EQ(rec_->uiOrder, (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
    eng::RenderSystem::Get().RemoveUiSource(&b);
    Frames(1);
    EXPECT_EQ(rec_->uiOrder, (std::vector<float>{0.1f, 0.3f, 0.4f}));
    // The render system holds plain pointers to these local objects, so they have to be removed
    // before they go out of scope; b already was.
    for (Layer* l : {&a, &c, &d}) eng::RenderSystem::Get().RemoveUiSource(l);
}

TEST_F(RenderFrameTest, DebugLinesReachTheBackendAtLeastOnceAndThenGo) {
    // Lines of a frame's updates are drawn in that frame; a line of no time added after the frame
    // was drawn (an end-of-frame routine) still gets the next frame.
    auto& lines = eng::RenderSystem::Get().debugLines();
    // A duration of 0 means the line is due to go as soon as it has been drawn; the false switches
    // its depth test off.
    lines.Add({0.f, 0.f, 0.f}, {1.f, 2.f, 3.f}, {1.f, 0.f, 0.f, 1.f}, 0.f, false);
    Frames(1);
    ASSERT_EQ(rec_->lines.size(), 1u);
    EXPECT_EQ(rec_->lines[0].to, glm::vec3(1.f, 2.f, 3.f));
    EXPECT_FALSE(rec_->lines[0].depthTest);
    EXPECT_TRUE(lines.empty());

    // The list is passed as an argument, not captured. The lambda object is gone at the end of
    // this statement while the coroutine is still suspended, and captures would go with it;
    // parameters live in the coroutine's own frame.
    eng::StartDetached([](eng::DebugLines& l) -> eng::Task<void> {
        co_await eng::EndOfFrame{};
        l.Add({0.f, 0.f, 0.f}, {0.f, 5.f, 0.f}, glm::vec4(1.f), 0.f);
    }(lines));
    Frames(1);
    // The backend had already drawn this frame when the routine resumed, so it saw no line. The
    // new one waits in the list instead of expiring undrawn.
    EXPECT_TRUE(rec_->lines.empty());
    EXPECT_EQ(lines.size(), 1u);
    Frames(1);
    ASSERT_EQ(rec_->lines.size(), 1u);
    EXPECT_EQ(rec_->lines[0].to, glm::vec3(0.f, 5.f, 0.f));
    EXPECT_TRUE(lines.empty());
    // One more frame shows that the line was drawn once and is not repeated.
    Frames(1);
    EXPECT_TRUE(rec_->lines.empty());
}

}  // namespace
