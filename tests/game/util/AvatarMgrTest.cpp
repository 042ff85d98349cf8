/*
 * Checks two ways of merging skinned renderers: AvatarMgr, which dresses a skeleton in separate
 * parts, and SceneExtend, which merges the children of one root. For AvatarMgr the parts' bones
 * are matched by name to the skeleton's, and the result is a new renderer on the skeleton, with
 * either the parts' own materials or one atlas. SceneExtend acts when several parts share a single
 * material, keeps their bones and switches the parts off. Tests note UVs, materials or bones
 * before the merge and compare them after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture.h"
#include "game/util/AvatarMgr.h"
#include "game/util/SceneExtend.h"
#include "tests/support/EngineFixture.h"

namespace {

using eng::GameObject;
using eng::Material;
using eng::Mesh;
using eng::SkinnedMeshRenderer;

const glm::vec4 kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kYellow{1, 1, 0, 1};

// One triangle per sub-mesh; every UV lies well inside the texture so that a sample at it never
// touches a neighbouring block of an atlas.
std::shared_ptr<Mesh> Triangles(int subMeshes, const std::vector<glm::vec2>& uvs) {
    auto m = std::make_shared<Mesh>();
    for (int s = 0; s < subMeshes; ++s)
        for (int k = 0; k < 3; ++k) {
            m->vertices.emplace_back(static_cast<float>(k), static_cast<float>(s), 0.f);
            m->normals.emplace_back(0.f, 0.f, 1.f);
            // The UV list repeats when it is shorter than the vertex count: with three UVs, vertex
            // 4 (s = 1, k = 1) takes uvs[1], so the body's two sub-meshes get the same UVs.
            m->uv.push_back(uvs[static_cast<std::size_t>(s * 3 + k) % uvs.size()]);
        }
    for (int s = 0; s < subMeshes; ++s) {
        // Sub-mesh s uses vertices 3s to 3s + 2 of one shared vertex array, so sub-mesh 1 has the
        // indices 3, 4, 5.
        const auto b = static_cast<std::uint32_t>(s * 3);
        m->SetIndices({b, b + 1, b + 2}, s);
    }
    return m;
}

std::shared_ptr<Material> Coloured(const glm::vec4& c, const std::string& name) {
    auto m = std::make_shared<Material>();
    m->name = name;
    m->SetColor(c);
    return m;
}

// A chain of bone objects below parent, named in order.
std::vector<eng::Transform*> Bones(eng::Transform* parent, const std::vector<std::string>& names) {
    std::vector<eng::Transform*> out;
    // Each object goes directly below parent, so they are siblings; their order matters, since
    // bone lists are compared in order.
    for (const auto& n : names) out.push_back(GameObject::Create(n, parent)->transform());
    return out;
}

class AvatarMgrTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The skeleton is nested Hips, Spine, Head, while the parts below hold their bones side by
        // side under their own root, so a match has to go by name and not by path.
        skeleton = GameObject::Create("Avatar");
        hips = GameObject::Create("Hips", skeleton->transform());
        spine = GameObject::Create("Spine", hips->transform());
        head = GameObject::Create("Head", spine->transform());
        head->SetActive(false);  // inactive bones still count

        // The body: two sub-meshes, red and green, bound to Hips, Spine and a Tail the skeleton lacks.
        auto* bodyObj = GameObject::Create("Body");
        body = bodyObj->AddComponent<SkinnedMeshRenderer>();
        bodyMesh = Triangles(2, {{0.2f, 0.2f}, {0.8f, 0.2f}, {0.5f, 0.8f}});
        body->sharedMesh = bodyMesh;
        body->SetSharedMaterials({Coloured(kRed, "red"), Coloured(kGreen, "green")});
        for (auto* b : Bones(bodyObj->transform(), {"Hips", "Tail", "Spine"})) body->bones.emplace_back(b);

        // The hat: one sub-mesh with a texture blue on the left half, yellow on the right.
        auto* hatObj = GameObject::Create("Hat");
        hat = hatObj->AddComponent<SkinnedMeshRenderer>();
        // Along u the texture has 16 pixels: 0.25 lands at 4, in the blue half, and 0.75 at 12, in
        // the yellow half. The atlas test therefore expects blue, yellow, blue.
        hatMesh = Triangles(1, {{0.25f, 0.3f}, {0.75f, 0.3f}, {0.25f, 0.7f}});
        hat->sharedMesh = hatMesh;
        auto tex = std::make_shared<eng::Texture>(16, 16, kBlue);
        for (int y = 0; y < 16; ++y)
            for (int x = 8; x < 16; ++x) tex->SetPixel(x, y, kYellow);
        auto hatMat = std::make_shared<Material>();
        hatMat->name = "hat";
        hatMat->SetMainTexture(tex);
        hat->SetSharedMaterials({hatMat});
        for (auto* b : Bones(hatObj->transform(), {"Head"})) hat->bones.emplace_back(b);
    }

    SkinnedMeshRenderer* Result() { return skeleton->GetComponent<SkinnedMeshRenderer>(); }
    std::vector<eng::Transform*> ResultBones() {
        std::vector<eng::Transform*> out;
        for (const auto& b : Result()->bones) out.push_back(b.Get());
        return out;
    }

    GameObject* skeleton = nullptr;
    GameObject *hips = nullptr, *spine = nullptr, *head = nullptr;
    SkinnedMeshRenderer* body = nullptr;
    SkinnedMeshRenderer* hat = nullptr;
    std::shared_ptr<Mesh> bodyMesh, hatMesh;
};

TEST_F(AvatarMgrTest, WithoutCombineKeepsEveryMaterialInOrderAndOneSubMeshPerPartSubMesh) {
    auto* old = skeleton->AddComponent<SkinnedMeshRenderer>();
    const eng::Handle<SkinnedMeshRenderer> oldHandle(old);
    // Taken before the merge and compared as shared pointers, so the merged renderer has to hold
    // the same material objects and not equal copies.
    const auto expectedMaterials =
        std::vector{body->sharedMaterials()[0], body->sharedMaterials()[1], hat->sharedMaterial()};

    game::AvatarMgr::Instance().CombineObject(skeleton, {body, hat}, false);

    EXPECT_FALSE(oldHandle) << "the skeleton's former renderer is replaced";
    SkinnedMeshRenderer* r = Result();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->sharedMaterials(), expectedMaterials);
    ASSERT_EQ(r->sharedMesh->subMeshCount(), 3);
    // The body's whole vertex array is copied once for each of its two sub-meshes: 2 * 6 + 3 = 15
    // vertices. The indices are not doubled, so each merged sub-mesh keeps its 3.
    EXPECT_EQ(r->sharedMesh->vertexCount(), 2 * bodyMesh->vertexCount() + hatMesh->vertexCount());
    for (int s = 0; s < 3; ++s) EXPECT_EQ(r->sharedMesh->GetIndices(s).size(), 3u) << s;
    // Bones become the skeleton's namesakes, in part order; the body's Tail has none.
    EXPECT_EQ(ResultBones(),
              (std::vector<eng::Transform*>{hips->transform(), spine->transform(), head->transform()}));
    EXPECT_EQ(r->sharedMesh->uv, [&] {
        std::vector<glm::vec2> uv = bodyMesh->uv;
        uv.insert(uv.end(), bodyMesh->uv.begin(), bodyMesh->uv.end());
        uv.insert(uv.end(), hatMesh->uv.begin(), hatMesh->uv.end());
        return uv;
    }()) << "UVs untouched without an atlas";
}

TEST_F(AvatarMgrTest, CombineDrawsEverythingFromOneAtlasAndLeavesThePartsAsTheyWere) {
    // Copies, because the merged mesh gets UVs moved into the atlas and the source meshes must not
    // be changed along with it.
    const auto bodyUv = bodyMesh->uv, hatUv = hatMesh->uv;

    game::AvatarMgr::Instance().CombineObject(skeleton, {body, hat}, true);

    SkinnedMeshRenderer* r = Result();
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->sharedMaterials().size(), 1u);
    const Material& mat = *r->sharedMaterial();
    EXPECT_EQ(mat.shader, "Mobile/Diffuse");
    const auto atlas = mat.GetTexture("_MainTex");
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->width(), 512);
    EXPECT_EQ(atlas->height(), 512);
    ASSERT_EQ(r->sharedMesh->subMeshCount(), 1);
    EXPECT_EQ(r->sharedMesh->triangleCount(), 3u);
    EXPECT_EQ(ResultBones().size(), 3u);

    // The source meshes keep their UVs.
    EXPECT_EQ(bodyMesh->uv, bodyUv);
    EXPECT_EQ(hatMesh->uv, hatUv);

    // Each merged vertex samples, in the atlas, what its part showed at its own UV: the body's
    // first sub-mesh red, its second green (the same mesh, two blocks), the hat its texture.
    struct Piece {
        const Mesh* source;
        std::vector<glm::vec4> expected;  // per source vertex
    };
    // In the order of the merged vertices. The body is listed twice with six vertices of one
    // colour, since its mesh is copied for each sub-mesh and each copy points at another atlas
    // block.
    const Piece pieces[] = {
        {bodyMesh.get(), std::vector<glm::vec4>(6, kRed)},
        {bodyMesh.get(), std::vector<glm::vec4>(6, kGreen)},
        {hatMesh.get(), {kBlue, kYellow, kBlue}},
    };
    const Mesh& merged = *r->sharedMesh;
    // Start of the current piece in the merged vertex array: 0, 6, then 12.
    std::size_t base = 0;
    for (std::size_t p = 0; p < std::size(pieces); ++p) {
        for (std::size_t v = 0; v < pieces[p].source->vertexCount(); ++v) {
            const glm::vec2 uv = merged.uv[base + v];
            const glm::vec4 c =
                atlas->GetPixel(static_cast<int>(uv.x * 512.f), static_cast<int>(uv.y * 512.f));
            EXPECT_EQ(c, pieces[p].expected[v]) << "piece " << p << " vertex " << v;
        }
        base += pieces[p].source->vertexCount();
    }
}

TEST_F(AvatarMgrTest, ChangeSkinDressesTheSkeletonInLoadedModelsAndDropsThem) {
    testing_support::TempDir assets;
    testing_support::WriteFile(assets.path(), "prefabs/Cap.json", R"({"name": "Cap",
        "components": [{"type": "SkinnedMeshRenderer", "mesh": "box", "materials": ["#FF0000"], "bones": ["Head"]}],
        "children": [{"name": "Head"}]})");
    // Here the renderer sits on a child, so its bone path starts from that child: "../Spine" goes
    // up to Boots and down to Spine. Cap has its renderer on the root and names Head directly.
    testing_support::WriteFile(assets.path(), "prefabs/Boots.json", R"({"name": "Boots",
        "children": [{"name": "Mesh", "components": [{"type": "SkinnedMeshRenderer", "mesh": "cylinder",
                                                       "materials": ["#0000FF"], "bones": ["../Spine"]}]},
                     {"name": "Spine"}]})");
    // The engine is started again on the folder with the two models, so the avatar is made after
    // it and the fixture's own skeleton is not used.
    StartEngine(assets.path());
    auto* avatar = GameObject::Create("Avatar");
    auto* spineBone = GameObject::Create("Spine", avatar->transform());
    auto* headBone = GameObject::Create("Head", spineBone->transform());
    // Counted with the avatar already in the scene, so an equal count afterwards means that no
    // loaded model stayed behind as a root.
    const std::size_t roots = engine().scenes().activeScene()->rootCount();

    game::AvatarMgr::Instance().ChangeSkin(avatar, {"Cap", "NoSuchThing", "Boots"}, false);

    const auto entries = log_->Entries();
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const eng::LogEntry& e) {
        return e.level == eng::LogLevel::Warning &&
               e.text.starts_with("[AvatarMgr] equipment NoSuchThing is not a model");
    })) << "a missing model is named";
    EXPECT_EQ(engine().scenes().activeScene()->rootCount(), roots) << "the loaded models are gone at once";
    auto* r = avatar->GetComponent<SkinnedMeshRenderer>();
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->sharedMaterials().size(), 2u);
    EXPECT_EQ(r->sharedMaterials()[0]->color(), kRed);
    EXPECT_EQ(r->sharedMaterials()[1]->color(), kBlue);
    EXPECT_EQ(r->sharedMesh->subMeshCount(), 2);
    ASSERT_EQ(r->bones.size(), 2u);
    // The bones must be the avatar's own, as those in the loaded models go away with them. They
    // follow the order of the equipment: Cap's Head, then Boots' Spine.
    EXPECT_EQ(r->bones[0].Get(), headBone->transform());
    EXPECT_EQ(r->bones[1].Get(), spineBone->transform());
}

class CombineSkinMeshTest : public testing_support::EngineTest {
protected:
    SkinnedMeshRenderer* Part(GameObject* root, const std::string& name, std::shared_ptr<Material> m) {
        auto* go = GameObject::Create(name, root->transform());
        auto* r = go->AddComponent<SkinnedMeshRenderer>();
        r->sharedMesh = Mesh::SharedPrimitive(eng::PrimitiveType::Box);
        r->SetSharedMaterials({std::move(m)});
        // The bone hangs under root and not under the part, so switching the part off leaves it
        // active.
        r->bones.emplace_back(GameObject::Create(name + "Bone", root->transform())->transform());
        return r;
    }
};

TEST_F(CombineSkinMeshTest, OnePartOrTwoMaterialsChangeNothing) {
    struct Case {
        const char* what;
        int parts;
        bool sameMaterial;
    };
    // In the second case the two materials have the same name and colour but are separate objects,
    // so sameness goes by object and not by look.
    for (const Case& c : {Case{"one part", 1, true}, Case{"two materials", 2, false}}) {
        SCOPED_TRACE(c.what);
        auto* root = GameObject::Create("Root");
        auto shared = Coloured(kRed, "red");
        std::vector<SkinnedMeshRenderer*> parts;
        for (int i = 0; i < c.parts; ++i)
            parts.push_back(
                Part(root, "P" + std::to_string(i), c.sameMaterial ? shared : Coloured(kRed, "other")));
        game::SceneExtend::CombineSkinMesh(root);
        EXPECT_EQ(root->GetComponent<SkinnedMeshRenderer>(), nullptr);
        for (auto* p : parts) EXPECT_TRUE(p->gameObject()->activeSelf());
    }
}

TEST_F(CombineSkinMeshTest, PartsSharingOneMaterialMergeIntoTheRootsRenderer) {
    auto* root = GameObject::Create("Root");
    auto mat = Coloured(kGreen, "skin");
    auto* a = Part(root, "A", mat);
    auto* b = Part(root, "B", mat);
    const auto boneA = a->bones[0], boneB = b->bones[0];

    game::SceneExtend::CombineSkinMesh(root);

    auto* r = root->GetComponent<SkinnedMeshRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->sharedMesh->subMeshCount(), 1);
    EXPECT_EQ(r->sharedMesh->vertexCount(),
              2 * Mesh::SharedPrimitive(eng::PrimitiveType::Box)->vertexCount());
    EXPECT_EQ(r->sharedMaterials(), std::vector<std::shared_ptr<Material>>{mat});
    ASSERT_EQ(r->bones.size(), 2u);
    // The parts' own bones are taken over in part order, unlike with AvatarMgr, which swaps them
    // for the skeleton's.
    EXPECT_TRUE(r->bones[0] == boneA && r->bones[1] == boneB);
    EXPECT_EQ(r->rootBone.Get(), root->transform());
    EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_FALSE(b->gameObject()->activeSelf());
    EXPECT_TRUE(root->activeSelf());

    // Run again, the merged renderer is the only active part left: nothing more happens.
    const auto merged = r->sharedMesh;
    // The meshes are compared by pointer, so rebuilding an equal mesh would fail too.
    game::SceneExtend::CombineSkinMesh(root);
    EXPECT_EQ(r->sharedMesh, merged);
}

}  // namespace
