/*
 * Checks mesh geometry and the sharing of meshes: generated primitives, pieces combined under
 * transforms, reduced versions for small screen sizes, and index validation. ExpectWellFormed is
 * the common geometric check applied to generated and combined meshes. The prefab tests pass JSON
 * through ReadField and compare the resulting pointers, because equal descriptions have to give
 * the same mesh object and not merely equal data.
 */
#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <nlohmann/json.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Json.h"
#include "engine/render/Mesh.h"

namespace {

using eng::Mesh;
using eng::PrimitiveType;

// Every index in range, unit normals, and each triangle wound to face the way its normals point.
void ExpectWellFormed(const Mesh& m, const std::string& what) {
    // A failed ASSERT leaves this helper but not the calling test, which carries on with the next
    // mesh. The trace adds the label to a failure, so it is clear which mesh was being checked.
    SCOPED_TRACE(what);
    ASSERT_FALSE(m.vertices.empty());
    // The loop below uses one index for both vertices and normals, so the arrays have to match in
    // length before it runs.
    ASSERT_EQ(m.normals.size(), m.vertices.size());
    ASSERT_EQ(m.uv.size(), m.vertices.size());
    for (const auto& n : m.normals) ASSERT_NEAR(glm::length(n), 1.f, 1e-4f);
    std::size_t triangles = 0;
    for (int s = 0; s < m.subMeshCount(); ++s) {
        const auto& idx = m.GetIndices(s);
        ASSERT_EQ(idx.size() % 3, 0u);
        for (std::size_t i = 0; i < idx.size(); i += 3) {
            // The range check comes before the three vertices are read; without that order a bad
            // index would read past the array instead of failing the test.
            for (int k = 0; k < 3; ++k) ASSERT_LT(idx[i + static_cast<std::size_t>(k)], m.vertices.size());
            const glm::vec3 a = m.vertices[idx[i]], b = m.vertices[idx[i + 1]], c = m.vertices[idx[i + 2]];
            // The length of this cross product is twice the triangle's area, so zero means that
            // corners coincide or lie on one line. Its direction follows the winding:
            // counter-clockwise corners make it point at the viewer.
            const glm::vec3 face = glm::cross(b - a, c - a);
            ASSERT_GT(glm::length(face), 0.f) << "degenerate triangle " << i / 3;
            // The sum is left unnormalised because only the sign of the dot product matters.
            const glm::vec3 n = m.normals[idx[i]] + m.normals[idx[i + 1]] + m.normals[idx[i + 2]];
            ASSERT_GT(glm::dot(face, n), 0.f) << "triangle " << i / 3 << " faces inwards";
            ++triangles;
        }
    }
    EXPECT_EQ(triangles, m.triangleCount());
}

TEST(MeshTest, PrimitivesAreWellFormedAndSized) {
    struct Case {
        PrimitiveType type;
        glm::vec3 size;
    };
    // The expected extents at full detail: the capsule is twice as tall as it is wide, and the
    // plane lies flat with no height.
    const Case cases[] = {
        {PrimitiveType::Box, {1, 1, 1}},      {PrimitiveType::Sphere, {1, 1, 1}},
        {PrimitiveType::Cylinder, {1, 1, 1}}, {PrimitiveType::Cone, {1, 1, 1}},
        {PrimitiveType::Capsule, {1, 2, 1}},  {PrimitiveType::Plane, {1, 0, 1}},
    };
    for (const Case& c : cases) {
        const std::string name(Mesh::PrimitiveName(c.type));
        // Three is the smallest number of slices that encloses an area, which makes it the case
        // most likely to yield degenerate triangles.
        for (int segments : {3, 24}) {
            auto m = Mesh::CreatePrimitive(c.type, segments);
            ExpectWellFormed(*m, name + " with " + std::to_string(segments) + " segments");
            EXPECT_EQ(m->subMeshCount(), 1);
            const glm::vec3 size = m->bounds().size();
            // For example, a triangle inscribed in a circle of radius 0.5 with a corner at x = 0.5
            // reaches back only to x = -0.25. It is 0.75 wide and off centre, so neither the size
            // nor the centre would match.
            if (segments == 24) {  // a triangle of three segments is narrower than its circle
                EXPECT_NEAR(size.x, c.size.x, 1e-4f) << name;
                EXPECT_NEAR(size.y, c.size.y, 1e-4f) << name;
                EXPECT_NEAR(size.z, c.size.z, 1e-4f) << name;
                EXPECT_NEAR(glm::length(m->bounds().center), 0.f, 1e-4f) << name;
            }
        }
        // PrimitiveFromName fills this in on success, so the ASSERT keeps an unset value from
        // being compared.
        PrimitiveType back;
        ASSERT_TRUE(Mesh::PrimitiveFromName(name, back));
        EXPECT_EQ(back, c.type);
    }
    EXPECT_EQ(Mesh::SharedPrimitive(PrimitiveType::Box), Mesh::SharedPrimitive(PrimitiveType::Box));
}

// Objects batch only when they draw the same mesh: a prefab's segment count must not make a mesh
// per instance.
TEST(MeshTest, PrefabPrimitivesAreSharedPerTypeAndSegments) {
    // Each call builds its own PrefabContext, so two reads that return the same pointer can't owe
    // it to state kept in the context.
    auto read = [](const nlohmann::ordered_json& j) {
        std::shared_ptr<const Mesh> m;
        eng::PrefabContext ctx("test");
        EXPECT_TRUE(eng::ReadField(eng::JsonRef(&j), m, ctx)) << j.dump();
        return m;
    };
    const nlohmann::ordered_json low = {{"primitive", "sphere"}, {"segments", 12}};
    const auto a = read(low), b = read(low);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, Mesh::SharedPrimitive(PrimitiveType::Sphere, 12));
    // A bare string is the short form and stands for the default segment count, the one
    // SharedPrimitive uses when none is passed.
    const auto plain = read("sphere");
    EXPECT_EQ(plain, Mesh::SharedPrimitive(PrimitiveType::Sphere));
    EXPECT_NE(a, plain);
    EXPECT_LT(a->vertexCount(), plain->vertexCount());
    // Shapes without slices share one mesh whatever the count says.
    EXPECT_EQ(read({{"primitive", "box"}, {"segments", 8}}), Mesh::SharedPrimitive(PrimitiveType::Box));
}

TEST(MeshTest, CombinePlacesPiecesAndKeepsThemOutward) {
    auto box = Mesh::SharedPrimitive(PrimitiveType::Box);
    auto sphere = Mesh::SharedPrimitive(PrimitiveType::Sphere);
    const glm::mat4 moved = glm::translate(glm::mat4(1.f), glm::vec3(10, 0, 0));
    // The scale applies first and the move second, so the offset of 5 is not scaled. The negative
    // x scale mirrors the sphere, which reverses the winding of its triangles; Combine has to flip
    // them back or ExpectWellFormed reports faces pointing inwards.
    const glm::mat4 mirrored =
        glm::scale(glm::translate(glm::mat4(1.f), glm::vec3(0, 5, 0)), glm::vec3(-2, 1, 1));

    // The box has a single sub-mesh, number 0, so asking for number 3 adds nothing.
    auto merged = Mesh::Combine({{box, 0, moved}, {sphere, 0, mirrored}, {box, 3, glm::mat4(1.f)}});
    ExpectWellFormed(*merged, "merged");
    EXPECT_EQ(merged->subMeshCount(), 1);
    EXPECT_EQ(merged->vertexCount(), box->vertexCount() + sphere->vertexCount())
        << "a missing sub-mesh is skipped";
    // The moved box spans x 9.5 to 10.5 and y -0.5 to 0.5. The sphere, stretched to twice its
    // width and raised by 5, spans x -1 to 1 and y 4.5 to 5.5. The two together give these
    // corners.
    EXPECT_EQ(merged->bounds().min(), glm::vec3(-1, -0.5f, -0.5f));
    EXPECT_EQ(merged->bounds().max(), glm::vec3(10.5f, 5.5f, 0.5f));

    auto split = Mesh::Combine({{box, 0, moved}, {box, 0, mirrored}}, false);
    ExpectWellFormed(*split, "one sub-mesh per piece");
    ASSERT_EQ(split->subMeshCount(), 2);
    // All pieces share one vertex array, so the second piece's indices are shifted by the vertices
    // before it: its index 0 becomes the first box's vertex count.
    EXPECT_EQ(split->GetIndices(1).front(), static_cast<std::uint32_t>(box->vertexCount()));
}

TEST(MeshTest, CombinedPrefabMeshesCarryFewerSlicedVersionsForSmallSizes) {
    const nlohmann::ordered_json pieces = nlohmann::ordered_json::array(
        {{{"primitive", "sphere"}, {"segments", 12}, {"position", {0, 1.2, 0}}, {"minSegments", 6}},
         {{"primitive", "capsule"}, {"segments", 12}, {"scale", {0.5, 0.5, 0.5}}},
         {{"primitive", "sphere"}, {"segments", 5}, {"position", {0, 1, 0.5}}}});
    // Each LOD caps the slices of the pieces and may set a minSize, under which a piece is left
    // out. The smaller threshold is listed first here, so the check below depends on the reader
    // sorting them.
    nlohmann::ordered_json j = {{"combine", pieces},
                                {"lods",
                                 {{{"screenHeight", 0.04}, {"maxSegments", 4}, {"minSize", 0.6}},
                                  {{"screenHeight", 0.1}, {"maxSegments", 6}}}}};
    std::shared_ptr<const Mesh> m;
    eng::PrefabContext ctx("test");
    ASSERT_TRUE(eng::ReadField(eng::JsonRef(&j), m, ctx));
    ASSERT_EQ(m->lods().size(), 2u);
    const Mesh& mid = *m->lods()[0].mesh;
    const Mesh& low = *m->lods()[1].mesh;
    EXPECT_FLOAT_EQ(m->lods()[0].screenHeight, 0.1f) << "largest threshold first, whatever the file order";
    for (const Mesh* lod : {&mid, &low}) {
        ExpectWellFormed(*lod, lod->name);
        EXPECT_EQ(lod->subMeshCount(), m->subMeshCount()) << "materials apply by sub-mesh";
    }
    // Every piece at most the LOD's slices: the 12-slice sphere and capsule drop, the 5 stays at 6.
    EXPECT_EQ(mid.GetIndices(0).size() / 3, Mesh::SharedPrimitive(PrimitiveType::Sphere, 6)->triangleCount());
    EXPECT_EQ(mid.GetIndices(2).size() / 3, Mesh::SharedPrimitive(PrimitiveType::Sphere, 5)->triangleCount());
    EXPECT_EQ(low.GetIndices(2).size() / 3, Mesh::SharedPrimitive(PrimitiveType::Sphere, 4)->triangleCount());
    EXPECT_EQ(low.GetIndices(0).size() / 3, Mesh::SharedPrimitive(PrimitiveType::Sphere, 6)->triangleCount())
        << "not under the piece's own least";
    // At scale 0.5 the capsule is 0.5 wide and 1 high, and minSize 0.6 drops it, so its height
    // doesn't save it. The sub-mesh stays as an empty slot; removing it would shift the last piece
    // onto the wrong material.
    EXPECT_TRUE(low.GetIndices(1).empty()) << "the capsule is below the low LOD's smallest size";
    EXPECT_LT(low.triangleCount(), mid.triangleCount());
    EXPECT_LT(mid.triangleCount(), m->triangleCount());
    // Fewer slices do not make a piece look thinner: the capsule's cross-section keeps its area.
    auto crossSection = [](const Mesh& mesh, int subMesh, int slices) {
        float r = 0.f;
        for (std::uint32_t i : mesh.GetIndices(subMesh))
            r = std::max(r, glm::length(glm::vec2(mesh.vertices[i].x, mesh.vertices[i].z)));
        const float n = static_cast<float>(slices);
        return 0.5f * n * r * r * std::sin(glm::two_pi<float>() / n);
    };
    const float area = crossSection(*m, 1, 12);
    EXPECT_NEAR(crossSection(mid, 1, 6), area, 1e-3f * area);

    // A threshold belongs to the more detailed side: exactly 0.1 still draws the full mesh and
    // exactly 0.04 still draws mid. Sizes down to 0 get the last LOD.
    const std::pair<float, const Mesh*> sizes[] = {{1.f, m.get()}, {0.1f, m.get()}, {0.09f, &mid},
                                                   {0.04f, &mid},  {0.03f, &low},   {0.f, &low}};
    for (const auto& [size, want] : sizes) EXPECT_EQ(&m->ForScreenHeight(size), want) << size;

    std::shared_ptr<const Mesh> again;
    ASSERT_TRUE(eng::ReadField(eng::JsonRef(&j), again, ctx));
    EXPECT_EQ(again, m) << "shared like the rest";

    // Four refused forms: not a list, no screenHeight, fewer than 3 slices, and a negative
    // threshold. Only the lods entry of j is replaced, so the failure can't come from the pieces.
    for (const auto& lods : {nlohmann::ordered_json(5), nlohmann::ordered_json::array({{{"maxSegments", 6}}}),
                             nlohmann::ordered_json::array({{{"screenHeight", 0.1}, {"maxSegments", 2}}}),
                             nlohmann::ordered_json::array({{{"screenHeight", -1}, {"maxSegments", 6}}})}) {
        j["lods"] = lods;
        std::shared_ptr<const Mesh> bad;
        EXPECT_FALSE(eng::ReadField(eng::JsonRef(&j), bad, ctx)) << lods.dump();
    }
}

TEST(MeshTest, ColouredPiecesMergeIntoOneSubMeshAtEveryDetail) {
    // The sphere has no colour of its own and is expected to come out white. The box's last two
    // digits are its alpha, 0x80 or 128 / 255.
    nlohmann::ordered_json j = {{"combine",
                                 {{{"primitive", "cylinder"}, {"segments", 12}, {"color", "#FF0000"}},
                                  {{"primitive", "sphere"}, {"segments", 12}, {"position", {0, 1.2, 0}}},
                                  {{"primitive", "box"}, {"position", {0, 3, 0}}, {"color", "#0000FF80"}}}},
                                {"merge", true},
                                {"lods", {{{"screenHeight", 0.1}, {"maxSegments", 4}}}}};
    std::shared_ptr<const Mesh> m;
    eng::PrefabContext ctx("test");
    ASSERT_TRUE(eng::ReadField(eng::JsonRef(&j), m, ctx));
    ASSERT_EQ(m->lods().size(), 1u);
    for (const Mesh* mesh : {m.get(), m->lods()[0].mesh.get()}) {
        SCOPED_TRACE(mesh->name);
        ExpectWellFormed(*mesh, mesh->name);
        EXPECT_EQ(mesh->subMeshCount(), 1);
        ASSERT_EQ(mesh->colors.size(), mesh->vertexCount());
        // Each vertex has its piece's colour: the cylinder's below 0.5, the box's above 2.
        for (std::size_t i = 0; i < mesh->vertexCount(); ++i) {
            const float y = mesh->vertices[i].y;
            // At full detail the cylinder covers y -0.5 to 0.5, the sphere 0.7 to 1.7 and the box
            // 2.5 to 3.5, so height alone identifies the piece. The first test includes 0.5
            // because the cylinder's top vertices lie exactly there.
            const glm::vec4 want = y <= 0.5f ? glm::vec4(1, 0, 0, 1)
                                   : y < 2.f ? glm::vec4(1)
                                             : glm::vec4(0, 0, 1, 128.f / 255.f);
            ASSERT_NEAR(glm::length(mesh->colors[i] - want), 0.f, 1e-3f) << i << " at y " << y;
        }
    }
    // One unreadable colour fails the whole mesh rather than falling back to white for that piece.
    j["combine"][0]["color"] = "not a colour";
    std::shared_ptr<const Mesh> bad;
    EXPECT_FALSE(eng::ReadField(eng::JsonRef(&j), bad, ctx));
}

TEST(MeshTest, BadIndicesAreRefused) {
    Mesh m;
    m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    ASSERT_TRUE(m.SetIndices({0, 1, 2}, 0));
    // With three vertices the highest valid index is 2, and two indices don't make a triangle.
    // Both calls return false and leave the earlier list in place, as the comparison below shows.
    EXPECT_FALSE(m.SetIndices({0, 1, 3}, 0));
    EXPECT_FALSE(m.SetIndices({0, 1}, 0));
    EXPECT_EQ(m.GetIndices(0), (std::vector<std::uint32_t>{0, 1, 2}));
    m.RecalculateNormals();
    // The corners run counter-clockwise in the xy plane: (1, 0, 0) cross (0, 1, 0) is (0, 0, 1).
    EXPECT_EQ(m.normals[0], glm::vec3(0, 0, 1));
}

}  // namespace
