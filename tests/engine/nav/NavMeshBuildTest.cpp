/*
 * Builds navigation meshes from hand-made geometry, from source components in a live scene and
 * from a scene file, and checks the refusals as well as the walks that come out. The first test
 * calls the builder directly and reads its error text. The others go through the engine, where
 * NavSystem keeps the mesh of a scene and agents walk on it frame by frame. A successful
 * BuildForScene replaces the scene's mesh, a failed one leaves it, and unloading the scene drops
 * it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/AssetLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshSource.h"
#include "tests/engine/nav/NavTestSupport.h"

namespace {

using nav_test::At;
using nav_test::Ground;
using nav_test::NavTest;

// Callers place their sources first and then call BuildForScene, which gathers what the scene
// holds at that moment. The returned component lets a test scale or deactivate its object before
// the build.
eng::NavMeshSource* Source(const std::string& name, const glm::vec3& at, const std::string& shape,
                           const glm::vec3& size, bool walkable) {
    auto* go = eng::GameObject::Create(name);
    go->transform()->SetPosition(at);
    auto* s = go->AddComponent<eng::NavMeshSource>();
    s->shape = shape;
    s->size = size;
    s->walkable = walkable;
    return s;
}

TEST(NavMeshBuild, RefusesGeometryItCannotUse) {
    struct Case {
        const char* name;
        eng::NavMeshGeometry geometry;
        eng::NavMeshBuildSettings settings;
        const char* error;
    };
    eng::NavMeshGeometry covered = nav_test::Floor(10.f);
    // The 12 x 12 box reaches 1 unit past each edge of the 10 x 10 floor, so nothing is left even
    // before the agent radius is applied.
    covered.AddObstacleBox(At({0.f, 1.f, 0.f}), {12.f, 2.f, 12.f});
    eng::NavMeshGeometry badIndex = nav_test::Floor(10.f);
    badIndex.indices.back() = 99;
    eng::NavMeshGeometry steep;  // a 60 degree ramp
    // The triangles are valid and merely too steep, hence the same message as for the covered
    // floor.
    steep.AddPlane(glm::rotate(glm::mat4(1.f), glm::radians(60.f), glm::vec3(0.f, 0.f, 1.f)), {10.f, 10.f});
    eng::NavMeshGeometry sliver;  // upright, no ground under it
    // The three corners share z = 0, so seen from above the triangle is a line with no area.
    sliver.AddTriangle({0.f, 0.f, 0.f}, {0.f, 5.f, 0.f}, {5.f, 0.f, 0.f});
    eng::NavMeshBuildSettings zeroCell;
    zeroCell.cellSize = 0.f;
    eng::NavMeshBuildSettings tiny;
    // A 30 unit floor at 0.001 per cell would need 30000 x 30000, or 900 million, cells.
    tiny.cellSize = 0.001f;
    const Case cases[] = {
        {"empty", {}, {}, "no walkable triangles"},
        {"bad index", badIndex, {}, "a triangle refers to a missing vertex"},
        {"zero cell", nav_test::Floor(), zeroCell, "cell size and height must be positive"},
        {"all covered", covered, {}, "nothing is walkable once obstacles and the agent radius are applied"},
        {"too steep", steep, {}, "nothing is walkable once obstacles and the agent radius are applied"},
        {"no ground", sliver, {}, "the walkable triangles cover no ground area"},
        {"too many cells", nav_test::Floor(), tiny, "the walkable area is too large"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(eng::NavMesh::Build(c.geometry, c.settings, &error), nullptr) << c.name;
        // rfind with position 0 matches at the very start or not at all, so this is a prefix test
        // and the builder may add details after the expected text.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.name << ": " << error;
    }
}

TEST_F(NavTest, SourcesMakeTheMeshOfTheirScene) {
    // A 20 x 20 floor from a scaled plane, a raised walkable block, and a pillar that cuts a hole.
    auto* floor = Source("Floor", {0.f, 0.f, 0.f}, "plane", {10.f, 0.f, 10.f}, true);
    // The object's scale multiplies the source's size: 10 times 2 gives a floor from -10 to 10, as
    // the bounds below confirm.
    floor->transform()->localScale = {2.f, 1.f, 2.f};
    // Centre 0.15 and height 0.3 put the top at 0.3, so the limits 0.2 and 0.5 below tell it from
    // the floor at 0.
    Source("Stage", {6.f, 0.15f, 6.f}, "box", {4.f, 0.3f, 4.f}, true);
    Source("Pillar", {0.f, 2.f, 0.f}, "box", {2.f, 4.f, 2.f}, false);
    auto* hidden = Source("Hidden", {-6.f, 1.f, -6.f}, "box", {3.f, 2.f, 3.f}, false);
    hidden->gameObject()->SetActive(false);  // inactive sources are left out

    eng::NavMesh* mesh = eng::NavMesh::BuildForScene(scene());
    ASSERT_NE(mesh, nullptr);
    // The returned pointer is the mesh that NavSystem holds for the scene, so the test must not
    // delete it.
    EXPECT_EQ(nav().MeshOf(scene()), mesh);
    EXPECT_NEAR(mesh->boundsMin().x, -10.f, 0.01f);
    EXPECT_NEAR(mesh->boundsMax().z, 10.f, 0.01f);
    // An empty result is accepted, as the point lies inside the hole. A point that is found must
    // be 1.4 away: 1 for half the pillar and at least 0.4 for the radius.
    if (auto nearPillar = mesh->SamplePosition({0.f, 0.f, 0.f})) {
        EXPECT_GE(Ground(*nearPillar, {0.f, 0.f, 0.f}), 1.4f);  // pillar half width + agent radius
    }
    ASSERT_TRUE(mesh->SamplePosition({6.f, 0.3f, 6.f}));
    // On top of the stage, not on the floor under it.
    EXPECT_GT(mesh->SamplePosition({6.f, 0.3f, 6.f})->y, 0.2f);
    EXPECT_LT(mesh->SamplePosition({6.f, 0.3f, 6.f})->y, 0.5f);
    ASSERT_TRUE(mesh->SamplePosition({-6.f, 0.f, -6.f}));
    // Had the hidden box counted, it would cover x and z from -7.5 to -4.5 and push the sample
    // well away from this point.
    EXPECT_LT(Ground(*mesh->SamplePosition({-6.f, 0.f, -6.f}), {-6.f, 0.f, -6.f}), 0.01f);
    // Straight across the pillar is not a straight walk.
    EXPECT_GT(*mesh->PathLength({0.f, 0.f, -4.f}, {0.f, 0.f, 4.f}), 8.2f);
}

TEST_F(NavTest, RebuildingMovesWalkersOntoTheNewMesh) {
    Source("Floor", {0.f, 0.f, 0.f}, "plane", {30.f, 0.f, 30.f}, true);
    ASSERT_TRUE(eng::NavMesh::BuildForScene(scene()));
    auto* agent = Spawn({0.f, 0.f, -10.f});
    Frames(1);
    const glm::vec3 goal(0.f, 0.f, 10.f);
    ASSERT_TRUE(agent->SetDestination(goal));
    // The agent is under way when the mesh is replaced, so the rebuild has to carry a live goal
    // over.
    Frames(20);

    // A wall appears across its way; the walk goes around it to the same goal.
    Source("Wall", {0.f, 1.f, 0.f}, "box", {16.f, 2.f, 1.f}, false);
    ASSERT_TRUE(eng::NavMesh::BuildForScene(scene()));
    // No frame has run since the rebuild: the agent must be on the new mesh as soon as
    // BuildForScene returns.
    EXPECT_TRUE(agent->isOnNavMesh());
    float widest = 0.f;
    // The condition runs after each frame, so it also records how far sideways the agent gets. The
    // straight way keeps x at 0, while going round the wall's end means passing 8. RunUntil gives
    // -1 if the agent does not arrive, which fails the check against 0.
    ASSERT_GT(RunUntil([&] {
                  widest = std::max(widest, std::fabs(agent->transform()->position().x));
                  return Arrived(agent);
              }),
              0);
    EXPECT_GT(widest, 8.f);
    EXPECT_LT(Ground(agent->transform()->position(), goal), 0.06f);

    // A rebuild that fails keeps the mesh the scene has.
    eng::NavMesh* before = nav().MeshOf(scene());
    eng::NavMeshBuildSettings bad;
    // The sources are still good, so the refusal comes from the settings alone.
    bad.agentHeight = -1.f;
    EXPECT_EQ(eng::NavMesh::BuildForScene(scene(), bad), nullptr);
    EXPECT_TRUE(log_->Contains(eng::LogLevel::Error, "[NavMesh] Untitled: agent height must be positive"));
    EXPECT_EQ(nav().MeshOf(scene()), before);
}

TEST_F(NavTest, LoadingASceneBuildsItsMeshAndUnloadingDropsIt) {
    testing_support::TempDir assets;
    testing_support::WriteFile(assets.path(), "scenes/Beach.json", R"({
      "name": "Beach",
      "objects": [
        { "name": "Sand", "components": [
            { "type": "NavMeshSource", "shape": "plane", "size": [30, 0, 30] } ] },
        { "name": "Bar", "transform": { "position": [0, 1, 0], "rotation": [0, 45, 0] }, "components": [
            { "type": "NavMeshSource", "size": [4, 2, 4], "walkable": false } ] },
        { "name": "Tourist", "transform": { "position": [0, 0, -8] }, "components": [
            { "type": "NavMeshAgent", "speed": 7, "stoppingDistance": 0.5 } ] }
      ]
    })");
    StartEngine(assets.path());
    eng::Handle<eng::Scene> loaded;
    engine().assets().LoadScene("Beach", eng::LoadSceneMode::Single).Completed([&](const auto& op) {
        loaded = op.Result();
    });
    // The callback stores the handle when loading completes, which is given at most 10 frames.
    ASSERT_GT(RunUntil([&] { return static_cast<bool>(loaded); }, 10), 0);
    // The test makes no BuildForScene call: the mesh must be there once the load has completed.
    eng::NavMesh* mesh = nav().MeshOf(loaded.Get());
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(log_->Contains(eng::LogLevel::Info, "[NavMesh] Beach: " + std::to_string(mesh->polygonCount()) +
                                                        " polygons"));
    // The bar, turned 45 degrees, blocks about 2.8 units either side of its centre, plus the radius.
    EXPECT_GT(*mesh->PathLength({0.f, 0.f, -4.f}, {0.f, 0.f, 4.f}), 9.f);

    auto* tourist = loaded->FindRoot("Tourist")->GetComponent<eng::NavMeshAgent>();
    ASSERT_NE(tourist, nullptr);
    EXPECT_EQ(tourist->speed, 7.f);
    Frames(1);
    ASSERT_TRUE(tourist->isOnNavMesh());
    ASSERT_TRUE(tourist->SetDestination({0.f, 0.f, 8.f}));
    ASSERT_GT(RunUntil([&] { return Arrived(tourist); }), 0);
    // The agent may halt its stoppingDistance of 0.5 short of the goal; 1e-3 allows for rounding.
    EXPECT_LT(Ground(tourist->transform()->position(), {0.f, 0.f, 8.f}), 0.5f + 1e-3f);

    // After the unload this pointer serves as a lookup key and must not be dereferenced.
    const eng::Scene* beach = loaded.Get();
    bool unloaded = false;
    engine().assets().UnloadScene(loaded).Completed([&](const auto&) { unloaded = true; });
    ASSERT_GT(RunUntil([&] { return unloaded; }, 10), 0);
    EXPECT_EQ(nav().MeshOf(beach), nullptr);
    EXPECT_EQ(nav().stats().agents, 0);
}

}  // namespace
