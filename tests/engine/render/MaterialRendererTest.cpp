/*
 * Follows a material from its property table, through the copies a renderer makes for itself and
 * the prefab loader, to the item list a backend is given. Tests build scene objects with MakeBox
 * or from a prefab on disk, advance the engine with Frames, then inspect either the components or
 * what RecordingRenderer stored. The recorder is handed over to the render system while the test
 * keeps a raw pointer to it, so its contents describe the latest frame and have to be read after a
 * Frames call.
 */
#include <gtest/gtest.h>

#include "engine/assets/AssetLoader.h"
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "tests/support/EngineFixture.h"

namespace {

using eng::GameObject;
using eng::Material;
using eng::MeshRenderer;

const glm::vec4 kRed(1, 0, 0, 1);
const glm::vec4 kBlue(0, 0, 1, 1);

class MaterialRendererTest : public testing_support::EngineTest {
protected:
    // A null m is accepted: the object is still drawn, with an item that carries no material. The
    // boxes take their mesh from SharedPrimitive, so they differ by name and material rather than
    // by geometry.
    MeshRenderer* MakeBox(const char* name, std::shared_ptr<Material> m) {
        GameObject* go = GameObject::Create(name);
        go->AddComponent<eng::MeshFilter>()->sharedMesh = eng::Mesh::SharedPrimitive(eng::PrimitiveType::Box);
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(std::move(m));
        return r;
    }
};

// Keeps what the backend was handed, with the pointers resolved while they are valid.
class RecordingRenderer : public eng::Renderer {
public:
    std::string_view name() const override { return "recording"; }
    // Replaces the items, view and particle counts on each call, while frames keeps adding up.
    // Names and colours are copied out because the item's object and material are pointers into
    // the live scene, which a later Destroy or colour change would affect.
    void Render(const eng::RenderFrame& f) override {
        ++frames;
        hasCamera = f.hasCamera;
        view = f.view;
        items.clear();
        // A colour of -1 in all four channels marks an item without a material; it can't be
        // confused with the red, blue or white used here.
        for (const auto& i : f.items)
            items.push_back({i.object->name(), i.material ? i.material->color() : glm::vec4(-1)});
        particleBatches = f.particles.size();
        particles = 0;
        for (const auto& p : f.particles) particles += p.particles.size();
    }
    struct Item {
        std::string object;
        glm::vec4 color;
    };
    // Returns the first match. When nothing matches, the result has an empty object name, which is
    // how a test sees that an object was not drawn.
    Item Find(const std::string& object) const {
        for (const auto& i : items)
            if (i.object == object) return i;
        return {};
    }
    int frames = 0;
    bool hasCamera = false;
    glm::mat4 view{1.f};
    std::vector<Item> items;
    std::size_t particleBatches = 0, particles = 0;
};

TEST_F(MaterialRendererTest, PropertiesByNameAndId) {
    Material m;
    EXPECT_EQ(m.color(), glm::vec4(1)) << "white until set";
    EXPECT_FLOAT_EQ(m.GetFloat("_FinalAlpha"), 0.f);
    EXPECT_FALSE(m.HasProperty("_FinalAlpha"));
    // The same name gives the same id on a second lookup, so a value set through the id can be
    // read back through the name.
    const int alpha = eng::Shader::PropertyToID("_FinalAlpha");
    EXPECT_EQ(alpha, eng::Shader::PropertyToID("_FinalAlpha"));
    m.SetFloat(alpha, 0.25f);
    EXPECT_FLOAT_EQ(m.GetFloat("_FinalAlpha"), 0.25f);
    m.SetColor("_Color", kRed);
    EXPECT_EQ(m.color(), kRed);
    auto tex = std::make_shared<eng::Texture>(4, 2, kBlue);
    m.SetTexture("_MainTex", tex);
    EXPECT_EQ(m.mainTexture(), tex);
    // In a texture 4 wide and 2 high, (3, 1) is the last pixel, so this shows the fill colour
    // reached the far corner.
    EXPECT_EQ(tex->GetPixel(3, 1), kBlue);
    // A property read as another type gives the zero value rather than garbage.
    EXPECT_FLOAT_EQ(m.GetFloat("_Color"), 0.f);
    m.EnableKeyword("GLOW");
    m.EnableKeyword("GLOW");
    EXPECT_EQ(m.keywords().size(), 1u);
}

TEST_F(MaterialRendererTest, OwnMaterialCopiesAreIndependent) {
    auto shared = std::make_shared<Material>();
    shared->name = "Wood";
    shared->SetColor(kBlue);
    shared->SetFloat("_Glossiness", 0.3f);
    MeshRenderer* a = MakeBox("A", shared);
    MeshRenderer* b = MakeBox("B", shared);

    // The call has a side effect: the first material() clones the shared material and puts the
    // clone in the renderer's slot. Later calls return that same clone, and sharedMaterial() then
    // returns it too.
    auto own = a->material();
    ASSERT_NE(own, shared);
    EXPECT_EQ(own->name, "Wood (Instance)");
    EXPECT_FLOAT_EQ(own->GetFloat("_Glossiness"), 0.3f) << "the copy starts with the shared values";
    EXPECT_EQ(a->material(), own) << "one copy per renderer";
    EXPECT_EQ(a->sharedMaterial(), own) << "the copy is what the renderer now draws with";
    EXPECT_TRUE(a->HasOwnMaterial(0));

    // Independence is checked in both directions. Red on the copy leaves the original and B blue,
    // and 0.9 on the original leaves the copy at the 0.3 it was cloned with.
    own->SetColor(kRed);
    EXPECT_EQ(shared->color(), kBlue);
    EXPECT_EQ(b->sharedMaterial()->color(), kBlue);
    shared->SetFloat("_Glossiness", 0.9f);
    EXPECT_FLOAT_EQ(own->GetFloat("_Glossiness"), 0.3f);

    // Going back to a shared material drops the copy; the next material() makes a fresh one.
    a->SetSharedMaterial(shared);
    EXPECT_FALSE(a->HasOwnMaterial(0));
    // The test still holds the first copy through own, so the new copy can't land at the same
    // address and the pointer comparison means something.
    EXPECT_NE(a->material(), own);

    // Copies are made per slot, not per distinct material: one material in two slots ends up as
    // two separate clones.
    b->SetSharedMaterials({shared, shared});
    const auto& mats = b->materials();
    ASSERT_EQ(mats.size(), 2u);
    EXPECT_NE(mats[0], mats[1]);
    EXPECT_NE(mats[0], shared);
}

TEST_F(MaterialRendererTest, BackendGetsWhatTheMainCameraSees) {
    // SetBackend takes ownership through the unique_ptr, so rec must not be deleted here and is
    // usable as long as this backend stays installed.
    auto* rec = new RecordingRenderer();
    eng::RenderSystem::Get().SetBackend(std::unique_ptr<eng::Renderer>(rec));
    GameObject* camGo = GameObject::Create("MainCamera");
    camGo->tag = "MainCamera";
    auto* cam = camGo->AddComponent<eng::Camera>();
    camGo->transform()->SetPosition({0, 5, -10});

    auto red = std::make_shared<Material>();
    red->SetColor(kRed);
    MeshRenderer* visible = MakeBox("Visible", red);
    MeshRenderer* hidden = MakeBox("Hidden", red);
    hidden->gameObject()->SetActive(false);
    MakeBox("Bare", nullptr);
    auto* fx = GameObject::Create("Fx")->AddComponent<eng::ParticleSystem>();
    fx->Emit(3);

    Frames(1);
    EXPECT_EQ(rec->frames, 1);
    EXPECT_TRUE(rec->hasCamera);
    EXPECT_EQ(rec->view, cam->worldToCameraMatrix());
    // Four objects exist besides the camera, but Hidden is inactive and Fx arrives as a particle
    // batch, which leaves Visible and Bare, in the order they were created.
    ASSERT_EQ(rec->items.size(), 2u);
    EXPECT_EQ(rec->items[0].object, "Visible");
    EXPECT_EQ(rec->items[0].color, kRed);
    EXPECT_EQ(rec->items[1].object, "Bare");
    EXPECT_EQ(rec->items[1].color, glm::vec4(-1)) << "no material: the backend's default";
    EXPECT_EQ(rec->particleBatches, 1u);
    EXPECT_EQ(rec->particles, 3u);

    // Visible and Hidden were given the same red material. Going through material() turns a clone
    // blue, so Hidden is still red when it is activated for the next frame.
    visible->material()->SetColor(kBlue);
    hidden->gameObject()->SetActive(true);
    Frames(1);
    ASSERT_EQ(rec->items.size(), 3u);
    EXPECT_EQ(rec->Find("Visible").color, kBlue) << "drawn with its own copy";
    EXPECT_EQ(rec->Find("Hidden").color, kRed);

    eng::Destroy(visible->gameObject());
    Frames(2);  // gone at the end of the first frame
    ASSERT_EQ(rec->items.size(), 2u);
    // An empty name is what Find gives for an object that is not in the frame.
    EXPECT_EQ(rec->Find("Visible").object, "");
}

TEST_F(MaterialRendererTest, MeshesAndMaterialsFromAPrefab) {
    testing_support::TempDir assets;
    // The prefab mixes the short and long forms: a material is either a colour string or an object
    // with a name and floats, and a mesh is either a name or an object with a segment count.
    // Broken names a mesh that doesn't exist, to show that the rest of the prefab still loads.
    testing_support::WriteFile(assets.path(), "prefabs/Hut.json", R"({
      "name": "Hut",
      "components": [{"type": "MeshFilter", "mesh": "box"},
                     {"type": "MeshRenderer", "materials": ["#FF0000", {"name": "Roof", "color": "#0000FF",
                                                                     "floats": {"_FinalAlpha": 0.5}}]}],
      "children": [
        {"name": "Pole", "components": [{"type": "MeshFilter", "mesh": {"primitive": "cylinder", "segments": 8}},
                                        {"type": "MeshRenderer", "materials": ["#FF0000"]}]},
        {"name": "Smoke", "components": [{"type": "ParticleSystem", "loop": false, "duration": 2,
                                          "startLifetime": [1, 2], "simulationSpace": "World", "shape": "Sphere",
                                          "bursts": [{"time": 0, "count": 4}]},
                                         {"type": "ParticleSystemRenderer", "materials": ["#FFFFFF80"]}]},
        {"name": "Broken", "components": [{"type": "MeshFilter", "mesh": "teapot"}]}
      ]})");
    StartEngine(assets.path());
    // Instantiate returns an operation, not an object. Its result is read after frames have run
    // and Succeeded has been checked.
    auto a = engine().assets().Instantiate("Hut");
    auto b = engine().assets().Instantiate("Hut");
    Frames(2);
    ASSERT_TRUE(a.Succeeded() && b.Succeeded());
    GameObject* hut = a.Result().Get();
    auto* r = hut->GetComponent<MeshRenderer>();
    ASSERT_EQ(r->sharedMaterials().size(), 2u);
    EXPECT_EQ(r->sharedMaterials()[0]->color(), kRed);
    EXPECT_EQ(r->sharedMaterials()[1]->name, "Roof");
    EXPECT_FLOAT_EQ(r->sharedMaterials()[1]->GetFloat("_FinalAlpha"), 0.5f);
    EXPECT_EQ(hut->GetComponent<eng::MeshFilter>()->sharedMesh,
              eng::Mesh::SharedPrimitive(eng::PrimitiveType::Box));

    // Identical descriptions share one material, across objects and instances.
    auto* pole = hut->transform()->Find("Pole")->gameObject()->GetComponent<MeshRenderer>();
    // Pole and the hut's first slot each write "#FF0000" in their own place in the file, yet hold
    // the same pointer. Setting a property on such a shared material would therefore show on both;
    // material() gives a private copy.
    EXPECT_EQ(pole->sharedMaterial(), r->sharedMaterials()[0]);
    EXPECT_EQ(b.Result()->GetComponent<MeshRenderer>()->sharedMaterials()[1], r->sharedMaterials()[1]);
    EXPECT_EQ(pole->filter()->sharedMesh->name, "cylinder");

    auto* smoke = hut->transform()->Find("Smoke")->gameObject()->GetComponent<eng::ParticleSystem>();
    EXPECT_FALSE(smoke->loop);
    EXPECT_EQ(smoke->simulationSpace, eng::ParticleSimulationSpace::World);
    EXPECT_EQ(smoke->shape, eng::ParticleShape::Sphere);
    // The two-element array [1, 2] is read as the ends of a range, from which start lifetimes are
    // taken.
    EXPECT_FLOAT_EQ(smoke->startLifetime.min, 1.f);
    EXPECT_FLOAT_EQ(smoke->startLifetime.max, 2.f);
    EXPECT_TRUE(smoke->isPlaying()) << "plays on awake";
    // The burst at time 0 emits four particles. The shortest lifetime is 1 s, far longer than the
    // two frames run so far, so none has expired.
    EXPECT_EQ(smoke->particleCount(), 4);
    // An unknown mesh name costs a warning that names the prefab and the field; the instantiation
    // itself succeeded above.
    EXPECT_TRUE(log_->Contains(eng::LogLevel::Warning, "[Prefab] Hut: MeshFilter.mesh has the wrong shape"));
}

}  // namespace
