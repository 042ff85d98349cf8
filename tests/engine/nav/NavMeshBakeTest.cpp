/*
 * Bakes a floor with a wall into a Detour tile, passes it through the file encoding and back, and
 * checks that the mesh made from it finds the same path lengths as a direct build. The first three
 * tests work on geometry, hashes and bytes without an engine; the last one loads a scene from a
 * temporary assets folder and looks at whether the loader took the bake or built its own mesh. The
 * source hash joins the two halves: it is stored beside the tile, and a bake whose hash differs
 * from that of the present sources and settings is passed over.
 */
#include <gtest/gtest.h>
#include <recastnavigation/DetourNavMesh.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "engine/assets/AssetLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshBake.h"
#include "tests/engine/nav/NavTestSupport.h"

namespace {

using nav_test::At;
using nav_test::NavTest;

// Walks that cross the wall's ends, run along it and start right next to it.
const std::vector<std::pair<glm::vec3, glm::vec3>> kWalks = {
    {{0.f, 0.f, -6.f}, {0.f, 0.f, 6.f}},    {{-12.f, 0.f, -12.f}, {12.f, 0.f, 12.f}},
    {{9.f, 0.f, -1.5f}, {-9.f, 0.f, 1.5f}}, {{3.f, 0.f, -2.f}, {-3.f, 0.f, -2.f}},
    {{-14.f, 0.f, 0.f}, {14.f, 0.f, 0.f}},
};

TEST(NavMeshBake, ABakedTileFindsTheSamePathsAsABuild) {
    const eng::NavMeshGeometry g = nav_test::FloorWithWall();
    std::string error;
    auto built = eng::NavMesh::Build(g, {}, &error);
    ASSERT_TRUE(built) << error;
    // Hash and tile must come from the same geometry and settings, since the hash is what later
    // tells whether the tile still belongs to its sources.
    eng::BakedNavMesh baked{eng::NavMeshSourceHash(g, {}), eng::NavMesh::BuildTile(g, {}, &error)};
    ASSERT_FALSE(baked.tile.empty()) << error;
    eng::BakedNavMesh read;
    ASSERT_TRUE(eng::DecodeBakedNavMesh(eng::EncodeBakedNavMesh(baked), read, error)) << error;
    EXPECT_EQ(read.sourceHash, baked.sourceHash);
    auto loaded = eng::NavMesh::FromTile(read.tile, {}, &error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->polygonCount(), built->polygonCount());
    EXPECT_EQ(loaded->boundsMin(), built->boundsMin());
    EXPECT_EQ(loaded->boundsMax(), built->boundsMax());
    // Equal counts and bounds could still hide wrong links between polygons, so paths are compared
    // too. The walk from (-12, -12) to (12, 12) would pass through the wall at the origin and has
    // to bend round one of its ends.
    for (const auto& [from, to] : kWalks) {
        const auto a = built->PathLength(from, to), b = loaded->PathLength(from, to);
        ASSERT_TRUE(a && b);
        EXPECT_FLOAT_EQ(*a, *b);
    }
}

TEST(NavMeshBake, TheHashFollowsGeometryAndSettings) {
    const eng::NavMeshGeometry g = nav_test::FloorWithWall();
    const std::uint64_t h = eng::NavMeshSourceHash(g, {});
    eng::NavMeshGeometry moved = g;
    moved.obstacles[0].footprint[0].x += 0.01f;
    eng::NavMeshGeometry jitter = g;  // far below the rounding: the same build
    jitter.vertices[0].x += 1e-7f;
    // The two settings objects change one field apiece, so a changed or unchanged hash can be put
    // down to that field.
    eng::NavMeshBuildSettings radius;
    radius.agentRadius = 0.6f;
    eng::NavMeshBuildSettings extents;  // a query setting, not a build setting
    extents.queryExtents = {5.f, 5.f, 5.f};
    EXPECT_NE(eng::NavMeshSourceHash(moved, {}), h);
    EXPECT_NE(eng::NavMeshSourceHash(g, radius), h);
    EXPECT_EQ(eng::NavMeshSourceHash(jitter, {}), h);
    EXPECT_EQ(eng::NavMeshSourceHash(g, extents), h);
}

// A baked file comes from the assets folder, which a patch may replace: bad bytes are refused.
TEST(NavMeshBake, DamagedFilesAndTilesAreRefused) {
    const eng::NavMeshGeometry g = nav_test::FloorWithWall();
    // Decoding gets no geometry to compare with, so an arbitrary source hash of 1 does here.
    eng::BakedNavMesh baked{1, eng::NavMesh::BuildTile(g)};
    ASSERT_FALSE(baked.tile.empty());
    const std::string good = eng::EncodeBakedNavMesh(baked);
    std::string flipped = good;
    // XOR with 0x40 turns exactly one bit whatever the byte was. The length stays the same, so the
    // damage gets past the length check and has to be caught by the checksum.
    flipped.back() = static_cast<char>(flipped.back() ^ 0x40);
    struct FileCase {
        const char* name;
        std::string bytes;
        const char* error;
    };
    // The messages separate three kinds of failure: not this format, wrong length, wrong checksum.
    // The file cut by 10 bytes is reported by its length, not as a checksum failure.
    const FileCase files[] = {
        {"empty", "", "not a baked navigation mesh"},
        {"other file", std::string(64, 'x'), "not a baked navigation mesh"},
        {"cut short", good.substr(0, good.size() - 10),
         "baked navigation mesh is cut short or has trailing bytes"},
        {"one bit flipped", flipped, "baked navigation mesh is damaged (checksum)"},
    };
    for (const auto& c : files) {
        // Fresh outputs in each round keep a message left by the previous case from satisfying the
        // comparison.
        eng::BakedNavMesh out;
        std::string error;
        EXPECT_FALSE(eng::DecodeBakedNavMesh(c.bytes, out, error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }

    // Tiles that pass the checksum (made so on purpose) are still checked against their counts.
    std::vector<unsigned char> shortTile(baked.tile.begin(), baked.tile.end() - 4);
    std::vector<unsigned char> badVertex = baked.tile;
    dtMeshHeader header;
    // The header is copied out because a byte vector holds no dtMeshHeader object that could be
    // read through a cast pointer.
    std::memcpy(&header, badVertex.data(), sizeof header);
    // Finds the polygon array: header first, then the vertices at 12 bytes (three floats) apiece,
    // with both sections rounded up to a multiple of 4. Adding 3 and clearing the low two bits
    // turns 5 into 8 and leaves 8 as it is. With 10 vertices the polygons start 120 bytes after
    // the padded header.
    const std::size_t polys = ((sizeof(dtMeshHeader) + 3) & ~std::size_t{3}) +
                              ((12 * static_cast<std::size_t>(header.vertCount) + 3) & ~std::size_t{3});
    // 65534 is far above the vertex count of so small a tile, so the first corner of the first
    // polygon points outside the vertex array while the tile's size still fits its counts.
    const unsigned short missing = 0xfffe;
    std::memcpy(badVertex.data() + polys + offsetof(dtPoly, verts), &missing, sizeof missing);
    struct TileCase {
        const char* name;
        std::vector<unsigned char> tile;
        const char* error;
    };
    // These go straight to FromTile, so no checksum stands in front of the checks under test.
    const TileCase tiles[] = {
        {"cut short", shortTile, "the tile's size does not match its counts"},
        {"missing vertex", badVertex, "a polygon of the tile refers to a missing vertex"},
        {"no header", std::vector<unsigned char>(8, 0), "the tile is shorter than its header"},
    };
    for (const auto& c : tiles) {
        std::string error;
        EXPECT_EQ(eng::NavMesh::FromTile(c.tile, {}, &error), nullptr) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
}

// The bar is 16 wide, so barX 0 covers x from -8 to 8, like FloorWithWall, and kWalks fit it. barX
// 4 covers -4 to 12. At height 1 and 2 tall, it stands on the floor.
std::string BeachScene(float barX) {
    return R"({ "name": "Beach", "objects": [
        { "name": "Sand", "components": [
            { "type": "NavMeshSource", "shape": "plane", "size": [30, 0, 30] } ] },
        { "name": "Bar", "transform": { "position": [)" +
           std::to_string(barX) + R"(, 1, 0] }, "components": [
            { "type": "NavMeshSource", "size": [16, 2, 1], "walkable": false } ] } ] })";
}

// Both helpers load "Beach" from the running engine's assets folder, so StartEngine must have been
// given a folder with scenes/Beach.json first.
class NavBakeTest : public NavTest {
protected:
    eng::NavMesh* Load() {
        std::string error;
        eng::Scene* s = engine().assets().LoadSceneNow("Beach", eng::LoadSceneMode::Single, error);
        EXPECT_NE(s, nullptr) << error;
        return s ? nav().MeshOf(s) : nullptr;
    }
    // What the bake tool writes for the scene as the current engine loads it.
    std::string Bake(const eng::NavMeshBuildSettings& settings = {}) {
        std::string error;
        eng::Scene* s = engine().assets().LoadSceneNow("Beach", eng::LoadSceneMode::Single, error);
        if (!s) return error;
        // Taking the geometry from the loaded scene makes the hash comparable with the one worked
        // out when the same scene is loaded again.
        const eng::NavMeshGeometry g = eng::NavMeshGeometry::FromScene(*s);
        return eng::EncodeBakedNavMesh(
            {eng::NavMeshSourceHash(g, settings), eng::NavMesh::BuildTile(g, settings)});
    }
};

TEST_F(NavBakeTest, LoadingUsesTheBakeOnlyWhileItMatchesTheScene) {
    testing_support::TempDir assets;
    testing_support::WriteFile(assets.path(), "scenes/Beach.json", BeachScene(0.f));
    StartEngine(assets.path());
    const std::string bake = Bake();
    eng::NavMeshBuildSettings otherRadius;
    // This bake is sound in itself; just its hash differs from that of the default settings used
    // on loading.
    otherRadius.agentRadius = 0.3f;
    const std::string otherBake = Bake(otherRadius);

    const std::string stale = "[NavMesh] Beach: the baked navigation mesh cannot be used (";
    struct Case {
        const char* name;
        std::string scene;  // the scene as it is now
        std::string baked;  // the file next to it, if any
        std::string warning;
    };
    const Case cases[] = {
        {"matching", BeachScene(0.f), bake, ""},
        {"the wall moved", BeachScene(4.f), bake,
         stale + "it was baked from other sources or settings); building it"},
        {"other settings", BeachScene(0.f), otherBake,
         stale + "it was baked from other sources or settings); building it"},
        {"damaged", BeachScene(0.f), bake.substr(0, 40),
         stale + "baked navigation mesh is cut short or has trailing bytes); building it"},
        {"missing", BeachScene(0.f), "",
         "[NavMesh] Beach has no baked navigation mesh (Beach_NavMesh); building it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir;
        testing_support::WriteFile(dir.path(), "scenes/Beach.json", c.scene);
        // An empty string means that no file is written, which has its own warning, apart from
        // that of a file that cannot be used.
        if (!c.baked.empty()) testing_support::WriteFile(dir.path(), "scenes/Beach_NavMesh.navmesh", c.baked);
        // A new engine for each case lets the counts below be exact: one mesh, either baked or
        // built.
        StartEngine(dir.path());
        // Clearing must come before Load, whose messages are the ones checked.
        log_->Clear();
        eng::NavMesh* mesh = Load();
        ASSERT_NE(mesh, nullptr);
        const auto& stats = nav().stats();
        if (c.warning.empty()) {
            EXPECT_EQ(stats.meshesBaked, 1);
            EXPECT_EQ(stats.meshesBuilt, 0);
            for (const auto& e : log_->Entries()) EXPECT_NE(e.level, eng::LogLevel::Warning) << e.text;
            EXPECT_TRUE(log_->Contains(
                eng::LogLevel::Info,
                "[NavMesh] Beach: " + std::to_string(mesh->polygonCount()) + " polygons (baked)"));
        } else {
            EXPECT_EQ(stats.meshesBaked, 0);
            EXPECT_EQ(stats.meshesBuilt, 1);
            EXPECT_TRUE(log_->Contains(eng::LogLevel::Warning, c.warning));
        }
        // A fresh build of the scene as it is now finds the same walks.
        auto reference =
            eng::NavMesh::Build(eng::NavMeshGeometry::FromScene(*engine().scenes().activeScene()));
        ASSERT_TRUE(reference);
        // For the moved wall this shows that the old bake was really dropped: its paths would
        // still go round a bar at x = 0 instead of one at x = 4.
        for (const auto& [from, to] : kWalks) {
            const auto a = reference->PathLength(from, to), b = mesh->PathLength(from, to);
            ASSERT_TRUE(a && b);
            EXPECT_FLOAT_EQ(*a, *b);
        }
    }
}

}  // namespace
