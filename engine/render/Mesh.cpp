/*
 * Builds triangle meshes: primitive shapes from trigonometry, merged meshes from placed pieces,
 * and both from their prefab description. Shape functions append vertices and triangles to a
 * Builder, whose Finish hands the triangles to SetIndices; since SetIndices checks against the
 * vertex list as it stands, vertices must be in place first. Primitives and combined descriptions
 * each go through a process-wide cache guarded by its own mutex, so equal requests share a mesh
 * that must not change once handed out. The calls that alter geometry, sub-meshes or bounds raise
 * the version number by which a cached copy is known to be stale.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"

namespace eng {

void Bounds::SetMinMax(const glm::vec3& lo, const glm::vec3& hi) {
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
}

// A default Bounds is a point at the origin, so growing one from scratch keeps the origin inside.
// To fit points alone, start with SetMinMax on the first of them.
void Bounds::Encapsulate(const glm::vec3& p) {
    SetMinMax(glm::min(min(), p), glm::max(max(), p));
}

// Points on the faces count as inside, so bounds without volume still contain their own centre.
bool Bounds::Contains(const glm::vec3& p) const {
    const glm::vec3 lo = min(), hi = max();
    return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

namespace {
// GetIndices returns a reference, so a bad index needs an empty list that outlives the call.
const std::vector<std::uint32_t> kNoIndices;
}

// Growing adds empty sub-meshes at the end and shrinking drops the last ones with their triangles.
// A negative count acts as zero.
void Mesh::SetSubMeshCount(int count) {
    subMeshes_.resize(static_cast<std::size_t>(std::max(count, 0)));
    ++version_;
}

// The reference points into the mesh: changing the number of sub-meshes can leave it dangling, and
// SetIndices on the same sub-mesh replaces what it shows.
const std::vector<std::uint32_t>& Mesh::GetIndices(int subMesh) const {
    if (subMesh < 0 || subMesh >= subMeshCount()) return kNoIndices;
    return subMeshes_[static_cast<std::size_t>(subMesh)];
}

// Both checks run before anything is stored, so a refusal changes neither the triangles nor the
// version. The vertex list is public and is not checked again later: whoever shortens it must set
// the indices anew.
bool Mesh::SetIndices(std::vector<std::uint32_t> indices, int subMesh) {
    if (subMesh < 0) return false;
    const auto n = static_cast<std::uint32_t>(vertices.size());
    for (std::uint32_t i : indices)
        if (i >= n) {
            Log::Error("Mesh " + name + ": index " + std::to_string(i) + " past its " + std::to_string(n) +
                       " vertices; sub-mesh left unchanged");
            return false;
        }
    if (indices.size() % 3 != 0) {
        Log::Error("Mesh " + name + ": " + std::to_string(indices.size()) +
                   " indices do not make whole triangles; sub-mesh left unchanged");
        return false;
    }
    // Setting a sub-mesh past the end creates the ones between as empty: with one sub-mesh
    // present, setting number 3 leaves four, of which 1 and 2 have no triangles.
    if (subMesh >= subMeshCount()) subMeshes_.resize(static_cast<std::size_t>(subMesh) + 1);
    subMeshes_[static_cast<std::size_t>(subMesh)] = std::move(indices);
    ++version_;
    return true;
}

std::size_t Mesh::triangleCount() const {
    std::size_t n = 0;
    for (const auto& s : subMeshes_) n += s.size() / 3;
    return n;
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds_ = Bounds{};
    } else {
        // Starting from the first vertex rather than from zero keeps the origin out of the box of
        // a mesh that lies away from it.
        glm::vec3 lo = vertices[0], hi = vertices[0];
        for (const auto& v : vertices) {
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
        bounds_.SetMinMax(lo, hi);
    }
    ++version_;
}

// Each triangle adds its normal to its three corners, and the sums are then normalised. Corners
// that share a vertex come out smooth; a hard edge needs separate vertices, as the box has.
// Indices are used unchecked, so they must still fit the vertex list.
void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), glm::vec3(0.f));
    for (const auto& s : subMeshes_)
        for (std::size_t i = 0; i + 2 < s.size(); i += 3) {
            const glm::vec3& a = vertices[s[i]];
            const glm::vec3& b = vertices[s[i + 1]];
            const glm::vec3& c = vertices[s[i + 2]];
            // The cross product's length is twice the triangle's area, so large faces pull a
            // shared normal more than slivers do.
            const glm::vec3 n = glm::cross(b - a, c - a);  // area-weighted
            normals[s[i]] += n;
            normals[s[i + 1]] += n;
            normals[s[i + 2]] += n;
        }
    for (auto& n : normals) {
        const float len = glm::length(n);
        // A vertex used by no triangle, or whose face normals cancel out, has a zero sum; it gets
        // +y instead of a division by zero.
        n = len > 0.f ? n / len : glm::vec3(0.f, 1.f, 0.f);
    }
    ++version_;
}

// The version goes up rather than back to zero, so a cache that compares numbers cannot take the
// emptied mesh for an earlier state. The name stays.
void Mesh::Clear() {
    vertices.clear();
    normals.clear();
    uv.clear();
    colors.clear();
    subMeshes_.clear();
    bounds_ = Bounds{};
    lods_.clear();  // they stood for the old shape
    ++version_;
}

void Mesh::SetLods(std::vector<MeshLod> lods) {
    // Written as a negated comparison so that a NaN height is dropped too; NaN would break the
    // ordering the sort below relies on.
    std::erase_if(lods, [](const MeshLod& l) { return !l.mesh || !(l.screenHeight > 0.f); });
    // ForScreenHeight stops at the first threshold not above the fraction, which finds the right
    // LOD only with the largest first. With thresholds 0.3 and 0.1, a fraction of 0.2 passes the
    // first, stops at the second and draws the 0.3 LOD.
    std::sort(lods.begin(), lods.end(),
              [](const MeshLod& a, const MeshLod& b) { return a.screenHeight > b.screenHeight; });
    lods_ = std::move(lods);
}

// --- primitives ---

namespace {

// Collects the triangles of a shape while its vertices go straight into the mesh. Vertex returns
// the new vertex's index for use in Tri, and Finish is called once at the end, as it moves the
// index list away.
struct Builder {
    Mesh& m;
    std::vector<std::uint32_t> idx;

    std::uint32_t Vertex(const glm::vec3& p, const glm::vec3& n, const glm::vec2& t) {
        m.vertices.push_back(p);
        m.normals.push_back(n);
        m.uv.push_back(t);
        return static_cast<std::uint32_t>(m.vertices.size() - 1);
    }
    void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        idx.push_back(a);
        idx.push_back(b);
        idx.push_back(c);
    }
    // A rectangle centred on c spanning ±u and ±v; it faces cross(u, v).
    void Quad(const glm::vec3& c, const glm::vec3& u, const glm::vec3& v) {
        // Needs u and v to be non-parallel, since their cross product is normalised. Corners run
        // -u-v, +u-v, +u+v, so both triangles wind to face the same way as n.
        const glm::vec3 n = glm::normalize(glm::cross(u, v));
        const std::uint32_t p00 = Vertex(c - u - v, n, {0.f, 0.f});
        const std::uint32_t p10 = Vertex(c + u - v, n, {1.f, 0.f});
        const std::uint32_t p11 = Vertex(c + u + v, n, {1.f, 1.f});
        const std::uint32_t p01 = Vertex(c - u + v, n, {0.f, 1.f});
        Tri(p00, p10, p11);
        Tri(p00, p11, p01);
    }
    void Finish() {
        m.SetIndices(std::move(idx), 0);
        m.RecalculateBounds();
    }
};

// Unit direction at angle phi in the horizontal plane: 0 is +x and a quarter turn is +z.
// Increasing phi therefore turns clockwise about +y, which decides the winding of the shapes
// below.
glm::vec3 Around(float phi) {
    return {std::cos(phi), 0.f, std::sin(phi)};
}

// Each face has its own four vertices, 24 in all, because a corner shared by three faces could not
// hold three normals. The order of the two spans sets the facing: cross(y, z) is +x, cross(z, y)
// is -x.
void MakeBox(Builder& b) {
    const glm::vec3 x(0.5f, 0.f, 0.f), y(0.f, 0.5f, 0.f), z(0.f, 0.f, 0.5f);
    b.Quad(x, y, z);   // +x
    b.Quad(-x, z, y);  // -x
    b.Quad(y, z, x);   // +y
    b.Quad(-y, x, z);  // -y
    b.Quad(z, x, y);   // +z
    b.Quad(-z, y, x);  // -z
}

// A grid of 10 by 10 cells: 121 vertices and 200 triangles. Vertices lie row by row, so at(2, 1)
// is 1 * 11 + 2 = 13.
void MakePlane(Builder& b) {
    constexpr int n = 10;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const float u = static_cast<float>(i) / n, v = static_cast<float>(j) / n;
            b.Vertex({u - 0.5f, 0.f, v - 0.5f}, {0.f, 1.f, 0.f}, {u, v});
        }
    auto at = [](int i, int j) { return static_cast<std::uint32_t>(j * (n + 1) + i); };
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            b.Tri(at(i, j), at(i + 1, j + 1), at(i + 1, j));
            b.Tri(at(i, j), at(i, j + 1), at(i + 1, j + 1));
        }
}

// Rows of rings from top to bottom (each row: polar angle and height offset) joined into bands.
void MakeLatLong(Builder& b, int segments, const std::vector<std::pair<float, float>>& rows,
                 float totalHeight) {
    // One column more than there are slices: the last repeats the first position but has u = 1
    // instead of 0, so that the texture does not run backwards across the closing slice.
    const auto cols = static_cast<std::uint32_t>(segments + 1);
    const auto first = static_cast<std::uint32_t>(b.m.vertices.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const float theta = rows[r].first;
        for (int s = 0; s <= segments; ++s) {
            const float phi = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
            const glm::vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta),
                              std::sin(theta) * std::sin(phi));
            // The normal depends on the angle alone and the offset just moves the ring up or down,
            // which lets the capsule pull two half spheres apart without bending their normals.
            const glm::vec3 p = n * 0.5f + glm::vec3(0.f, rows[r].second, 0.f);
            b.Vertex(p, n, {static_cast<float>(s) / static_cast<float>(segments), 0.5f + p.y / totalHeight});
        }
    }
    for (std::uint32_t r = 0; r + 1 < rows.size(); ++r) {
        // Rows at a pole collapse to a point: skip the triangles that would have no area.
        const bool topPole = r == 0 && rows.front().first <= 1e-5f;
        // The last band is the one where r + 2 equals the number of rows. The tolerance absorbs
        // rounding in the computed angle.
        const bool bottomPole = r + 2 == rows.size() && rows.back().first >= glm::pi<float>() - 1e-5f;
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            // a and bb are neighbours on the upper ring, d and c lie below them. At the top pole a
            // and bb coincide, so the first triangle is flat; at the bottom pole c and d do, so
            // the second is.
            const std::uint32_t a = first + r * cols + s, bb = a + 1;
            const std::uint32_t d = a + cols, c = d + 1;
            if (!topPole) b.Tri(a, bb, d);
            if (!bottomPole) b.Tri(bb, c, d);
        }
    }
}

// Half as many rings as slices gives equal angle steps both ways: 24 slices and 12 rings are 15
// degrees each. At least two rings are needed, or there would be no row between the poles.
void MakeSphere(Builder& b, int segments) {
    const int rings = std::max(segments / 2, 2);
    std::vector<std::pair<float, float>> rows;
    for (int r = 0; r <= rings; ++r) rows.emplace_back(glm::pi<float>() * static_cast<float>(r) / rings, 0.f);
    MakeLatLong(b, segments, rows, 1.f);
}

// Two half spheres shifted by 0.5 up and down. Both include the equator row, and the band joining
// those two rows is the straight side, of height 1. With 24 segments each half has 6 bands, giving
// 14 rows.
void MakeCapsule(Builder& b, int segments) {
    const int half = std::max(segments / 4, 1);
    std::vector<std::pair<float, float>> rows;
    for (int r = 0; r <= half; ++r)
        rows.emplace_back(glm::half_pi<float>() * static_cast<float>(r) / half, 0.5f);
    for (int r = 0; r <= half; ++r)
        rows.emplace_back(glm::half_pi<float>() * (1.f + static_cast<float>(r) / half), -0.5f);
    MakeLatLong(b, segments, rows, 2.f);
}

// A flat disc with its own vertices, because the rim of the side has normals pointing elsewhere.
// The texture is laid on from above, the circle filling the unit square.
void Cap(Builder& b, int segments, float y, bool up) {
    const glm::vec3 n(0.f, up ? 1.f : -1.f, 0.f);
    const std::uint32_t centre = b.Vertex({0.f, y, 0.f}, n, {0.5f, 0.5f});
    const auto first = static_cast<std::uint32_t>(b.m.vertices.size());
    for (int s = 0; s <= segments; ++s) {
        const glm::vec3 d =
            Around(glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments));
        b.Vertex(d * 0.5f + glm::vec3(0.f, y, 0.f), n, {0.5f + d.x * 0.5f, 0.5f + d.z * 0.5f});
    }
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
        // Following increasing phi faces down, so the upper cap takes the rim in reverse.
        if (up)
            b.Tri(centre, first + s + 1, first + s);
        else
            b.Tri(centre, first + s, first + s + 1);
    }
}

void MakeCylinder(Builder& b, int segments) {
    const auto first = static_cast<std::uint32_t>(b.m.vertices.size());
    for (int s = 0; s <= segments; ++s) {
        const float u = static_cast<float>(s) / static_cast<float>(segments);
        const glm::vec3 d = Around(glm::two_pi<float>() * u);
        b.Vertex(d * 0.5f + glm::vec3(0.f, -0.5f, 0.f), d, {u, 0.f});
        b.Vertex(d * 0.5f + glm::vec3(0.f, 0.5f, 0.f), d, {u, 1.f});
    }
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
        // Side vertices alternate bottom and top, so slice s starts at 2 * s and its next column
        // is two further on.
        const std::uint32_t lo = first + 2 * s, hi = lo + 1, lo2 = lo + 2, hi2 = lo + 3;
        b.Tri(lo, hi, lo2);
        b.Tri(hi, hi2, lo2);
    }
    Cap(b, segments, 0.5f, true);
    Cap(b, segments, -0.5f, false);
}

void MakeCone(Builder& b, int segments) {
    // Side normals lean up by the slope: the side runs from radius 0.5 at the base to the apex 1 above.
    const float radius = 0.5f, height = 1.f;
    auto sideNormal = [&](float phi) {
        const glm::vec3 d = Around(phi);
        // The side goes in by radius while rising by height, so (height, radius) is at right
        // angles to it. With 0.5 and 1 the normal is about 0.894 outward and 0.447 up.
        return glm::normalize(glm::vec3(d.x * height, radius, d.z * height));
    };
    for (int s = 0; s < segments; ++s) {
        const float u0 = static_cast<float>(s) / static_cast<float>(segments);
        const float u1 = static_cast<float>(s + 1) / static_cast<float>(segments);
        const float p0 = glm::two_pi<float>() * u0, p1 = glm::two_pi<float>() * u1;
        const std::uint32_t a =
            b.Vertex(Around(p0) * radius + glm::vec3(0.f, -0.5f, 0.f), sideNormal(p0), {u0, 0.f});
        const std::uint32_t c =
            b.Vertex(Around(p1) * radius + glm::vec3(0.f, -0.5f, 0.f), sideNormal(p1), {u1, 0.f});
        // Each slice has an apex vertex of its own, with the normal of the slice's middle; one
        // shared apex could hold just one normal for the whole cone.
        const std::uint32_t apex =
            b.Vertex({0.f, 0.5f, 0.f}, sideNormal((p0 + p1) * 0.5f), {(u0 + u1) * 0.5f, 1.f});
        b.Tri(a, apex, c);
    }
    Cap(b, segments, -0.5f, false);
}

}  // namespace

// Returns a fresh mesh the caller may change. The slice count is clamped to 3 to 256; boxes and
// planes ignore it.
std::shared_ptr<Mesh> Mesh::CreatePrimitive(PrimitiveType type, int segments) {
    segments = std::clamp(segments, 3, 256);
    auto m = std::make_shared<Mesh>();
    m->name = std::string(PrimitiveName(type));
    Builder b{*m, {}};
    switch (type) {
        case PrimitiveType::Box:
            MakeBox(b);
            break;
        case PrimitiveType::Plane:
            MakePlane(b);
            break;
        case PrimitiveType::Sphere:
            MakeSphere(b, segments);
            break;
        case PrimitiveType::Capsule:
            MakeCapsule(b, segments);
            break;
        case PrimitiveType::Cylinder:
            MakeCylinder(b, segments);
            break;
        case PrimitiveType::Cone:
            MakeCone(b, segments);
            break;
    }
    b.Finish();
    return m;
}

std::shared_ptr<const Mesh> Mesh::SharedPrimitive(PrimitiveType type, int segments) {
    // Settled before the lookup so that equal shapes get equal keys: a sphere asked for with 1 or
    // 3 segments is one entry, and so is a box with any count.
    segments = std::clamp(segments, 3, 256);
    if (type == PrimitiveType::Box || type == PrimitiveType::Plane) segments = 24;
    static std::mutex lock;
    static std::map<std::pair<PrimitiveType, int>, std::shared_ptr<const Mesh>> cache;
    // Held while a missing mesh is built, so two threads asking for the same shape cannot build it
    // twice. The cache keeps its own reference, so the mesh outlives its users.
    const std::lock_guard<std::mutex> hold(lock);
    auto& slot = cache[{type, segments}];
    if (!slot) slot = CreatePrimitive(type, segments);
    return slot;
}

namespace {
constexpr std::pair<PrimitiveType, std::string_view> kPrimitiveNames[] = {
    {PrimitiveType::Box, "box"},       {PrimitiveType::Cylinder, "cylinder"}, {PrimitiveType::Cone, "cone"},
    {PrimitiveType::Sphere, "sphere"}, {PrimitiveType::Capsule, "capsule"},   {PrimitiveType::Plane, "plane"},
};
}

std::string_view Mesh::PrimitiveName(PrimitiveType type) {
    for (const auto& [t, n] : kPrimitiveNames)
        if (t == type) return n;
    return "box";
}

// Names match exactly, in lower case, with "cube" accepted for the box. On failure out is left as
// it was.
bool Mesh::PrimitiveFromName(std::string_view name, PrimitiveType& out) {
    if (name == "cube") name = "box";
    for (const auto& [t, n] : kPrimitiveNames)
        if (n == name) {
            out = t;
            return true;
        }
    return false;
}

// Appends each piece's vertices, transformed, and its triangles shifted to match. The whole vertex
// list of a source mesh is copied for each piece, even if its sub-mesh uses part of it. LODs of
// the sources are not carried over.
std::shared_ptr<Mesh> Mesh::Combine(const std::vector<CombineInstance>& pieces, bool mergeSubMeshes) {
    auto out = std::make_shared<Mesh>();
    out->name = "Combined Mesh";
    std::vector<std::vector<std::uint32_t>> subs;
    if (mergeSubMeshes) subs.emplace_back();
    // Settled before copying because the colour list must be empty or have one entry per vertex:
    // if one piece has colours, vertices without one become white.
    bool anyColors = false;
    for (const auto& p : pieces)
        if (p.mesh && !p.mesh->colors.empty()) anyColors = true;
    for (const auto& p : pieces) {
        if (!p.mesh) continue;
        const Mesh& m = *p.mesh;
        const auto& indices = m.GetIndices(p.subMeshIndex);
        if (p.subMeshIndex < 0 || p.subMeshIndex >= m.subMeshCount()) {
            Log::Warning("Mesh merge: " + m.name + " has no sub-mesh " + std::to_string(p.subMeshIndex) +
                         "; skipped");
            // A skipped piece adds no sub-mesh, so without merging the later pieces move down by
            // one index.
            continue;
        }
        const auto base = static_cast<std::uint32_t>(out->vertices.size());
        // The inverse transpose keeps normals at right angles to surfaces under uneven scale. With
        // x doubled, a normal along (1, 1, 0) becomes (0.5, 1, 0), leaning away from the stretch,
        // and is normalised below.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(p.transform)));
        for (std::size_t i = 0; i < m.vertices.size(); ++i) {
            out->vertices.push_back(glm::vec3(p.transform * glm::vec4(m.vertices[i], 1.f)));
            glm::vec3 n = i < m.normals.size() ? normalMatrix * m.normals[i] : glm::vec3(0.f, 1.f, 0.f);
            const float len = glm::length(n);
            out->normals.push_back(len > 0.f ? n / len : glm::vec3(0.f, 1.f, 0.f));
            out->uv.push_back(i < m.uv.size() ? m.uv[i] : glm::vec2(0.f));
            if (anyColors) out->colors.push_back(i < m.colors.size() ? m.colors[i] : glm::vec4(1.f));
        }
        // A mirroring matrix turns the faces inside out; swap two corners to keep them outward.
        const bool mirrored = glm::determinant(glm::mat3(p.transform)) < 0.f;
        if (!mergeSubMeshes) subs.emplace_back();
        auto& dst = subs.back();
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
            dst.push_back(base + indices[i]);
            dst.push_back(base + indices[mirrored ? i + 2 : i + 1]);
            dst.push_back(base + indices[mirrored ? i + 1 : i + 2]);
        }
    }
    // Done after the copying, since SetIndices checks against the complete vertex list.
    for (std::size_t i = 0; i < subs.size(); ++i) out->SetIndices(std::move(subs[i]), static_cast<int>(i));
    out->RecalculateBounds();
    return out;
}

namespace {

// A polygon of n slices inside a circle covers less than the circle: a piece drawn with fewer
// slices is widened by the ratio of these so that it shows the same area.
float SliceWidening(int n) {
    // A polygon of n corners on a circle of radius r has area n / 2 * sin(a) * r * r; the root of
    // the circle's area over this is the widening. It is about 1.100 for 6 slices and 1.006 for
    // 24. n must be at least 3.
    const float a = glm::two_pi<float>() / static_cast<float>(n);
    return std::sqrt(glm::two_pi<float>() / (static_cast<float>(n) * std::sin(a)));
}

// {"combine": [{"primitive": "sphere", "segments": 12, "position": [..], "rotation": [..],
//               "scale": [..], "color": "#RRGGBB", "minSegments": 6}, ...],
//  "merge": false,
//  "lods": [{"screenHeight": 0.1, "maxSegments": 6, "minSize": 0.1}, ...]}
// The pieces in one mesh, one sub-mesh each, or all in one with "merge". A figure of many parts
// is then one object to place and draw; with its colours on the pieces (vertex colours, white
// where a piece has none) and merged, it is also one instance of one draw. Each LOD is the same
// pieces with at most maxSegments slices (never under a piece's minSegments, for shapes that
// would turn spiky) and without those smaller than minSize; it is drawn while the figure is
// smaller on screen than screenHeight. The same description gives the same shared mesh.
bool ReadCombined(const JsonRef& v, std::shared_ptr<const Mesh>& out, PrefabContext& ctx) {
    const JsonRef list = v.Get("combine");
    if (!list.IsArray() || list.Size() == 0) return false;
    static std::mutex lock;
    static std::map<std::string, std::shared_ptr<const Mesh>> cache;
    // The key is the text of the whole description, LODs included. A hit returns before any piece
    // is parsed, and failed descriptions are not stored.
    const std::string key = v.Dump();
    {
        const std::lock_guard<std::mutex> hold(lock);
        if (auto it = cache.find(key); it != cache.end()) {
            out = it->second;
            return true;
        }
    }
    struct Piece {
        PrimitiveType type;
        int segments;
        glm::mat4 placed;
        glm::vec4 color;
        float size;  // largest side
        int minSegments;
    };
    bool colored = false;
    std::vector<Piece> pieces;
    for (std::size_t i = 0; i < list.Size(); ++i) {
        const JsonRef p = list.At(i);
        PrimitiveType type;
        if (!p.IsObject() || !Mesh::PrimitiveFromName(p.Get("primitive").String(), type)) return false;
        glm::vec3 position(0.f), scale(1.f);
        glm::quat rotation(1.f, 0.f, 0.f, 0.f);
        glm::vec4 color(1.f);
        if ((p.Has("position") && !ReadField(p.Get("position"), position, ctx)) ||
            (p.Has("rotation") && !ReadField(p.Get("rotation"), rotation, ctx)) ||
            (p.Has("scale") && !ReadField(p.Get("scale"), scale, ctx)) ||
            (p.Has("color") && !ReadField(p.Get("color"), color, ctx)))
            return false;
        colored = colored || p.Has("color");
        // Applied from right to left: scale, then rotate, then move, so position is not affected
        // by the piece's own scale.
        const glm::mat4 m = glm::translate(glm::mat4(1.f), position) * glm::mat4_cast(rotation) *
                            glm::scale(glm::mat4(1.f), scale);
        // A negative scale mirrors the piece; its size is still the magnitude.
        const glm::vec3 side = glm::abs(scale);
        pieces.push_back({type, p.Get("segments").Int(24), m, color, std::max({side.x, side.y, side.z}),
                          std::max(p.Get("minSegments").Int(3), 3)});
    }
    const bool merge = v.Get("merge").Bool(false);
    // A LOD's pieces have at most maxSegments slices; pieces smaller than minSize are left out
    // (an empty sub-mesh keeps the materials in step when the pieces are not merged).
    auto build = [&pieces, colored, merge](int maxSegments, float minSize) {
        std::vector<CombineInstance> placed;
        // Runs parallel to placed, so the colouring and the sub-mesh step below can tell which
        // description each surviving piece came from.
        std::vector<const Piece*> kept;
        placed.reserve(pieces.size());
        for (const Piece& p : pieces) {
            if (p.size < minSize) continue;
            const int full = std::clamp(p.segments, 3, 256);
            // The piece's minimum outranks the LOD's limit, but neither adds slices: with 24
            // segments, a limit of 6 and a minimum of 8 give 8. The full-detail build passes the
            // largest int and so keeps each piece's own count.
            const int segments = std::min(full, std::max(maxSegments, p.minSegments));
            glm::mat4 m = p.placed;
            if (segments < full && p.type != PrimitiveType::Box && p.type != PrimitiveType::Plane) {
                // Relative to the full version, itself a polygon: going from 24 slices to 6 widens
                // by 1.100 / 1.006, about 1.093.
                const float k = SliceWidening(segments) / SliceWidening(full);
                // Multiplied on the right so that it acts along the primitive's own axes, before
                // the piece is turned. Height stays the same except for a sphere, which has to
                // grow evenly to stay round.
                m = m * glm::scale(glm::mat4(1.f), {k, p.type == PrimitiveType::Sphere ? k : 1.f, k});
            }
            placed.push_back({Mesh::SharedPrimitive(p.type, segments), 0, m});
            kept.push_back(&p);
        }
        auto mesh = Mesh::Combine(placed, merge);
        mesh->name = "Combined Primitives";
        if (colored) {
            // Combine keeps the pieces' vertices in order.
            mesh->colors.reserve(mesh->vertices.size());
            // Primitives carry no colours, so Combine leaves the list empty and it is filled here,
            // one run per piece. Pieces without a colour are white.
            for (std::size_t i = 0; i < kept.size(); ++i)
                mesh->colors.insert(mesh->colors.end(), placed[i].mesh->vertices.size(), kept[i]->color);
        }
        if (!merge && kept.size() < pieces.size()) {
            // Puts the sub-meshes back at their pieces' positions: if the second of three was left
            // out, sub-meshes 0 and 1 become 0 and 2, and 1 is empty. They are copied out first,
            // as writing in place would overwrite lists not yet moved.
            std::vector<std::vector<std::uint32_t>> subs(pieces.size());
            for (std::size_t i = 0, k = 0; i < pieces.size() && k < kept.size(); ++i)
                if (kept[k] == &pieces[i]) subs[i] = mesh->GetIndices(static_cast<int>(k++));
            mesh->SetSubMeshCount(static_cast<int>(pieces.size()));
            for (std::size_t i = 0; i < subs.size(); ++i)
                mesh->SetIndices(std::move(subs[i]), static_cast<int>(i));
        }
        return mesh;
    };
    auto mesh = build(std::numeric_limits<int>::max(), 0.f);
    const JsonRef lodList = v.Get("lods");
    if (v.Has("lods") && !lodList.IsArray()) return false;
    std::vector<MeshLod> lods;
    for (std::size_t i = 0; i < lodList.Size(); ++i) {
        const JsonRef l = lodList.At(i);
        const double height = l.Get("screenHeight").Double(0.0);
        const int maxSegments = l.Get("maxSegments").Int(0);
        const double minSize = l.Get("minSize").Double(0.0);
        // One bad LOD refuses the whole description, and nothing is cached. The negated
        // comparisons turn away NaN as well.
        if (!l.IsObject() || !(height > 0.0) || maxSegments < 3 || !(minSize >= 0.0)) return false;
        auto lod = build(maxSegments, static_cast<float>(minSize));
        // Numbered as listed in the description; SetLods sorts by threshold afterwards.
        lod->name = "Combined Primitives LOD" + std::to_string(i + 1);
        lods.push_back({std::move(lod), static_cast<float>(height)});
    }
    mesh->SetLods(std::move(lods));
    // The lock was not held during the build, so another thread may have stored the same
    // description meanwhile. emplace then keeps the earlier mesh and both callers get that one.
    const std::lock_guard<std::mutex> hold(lock);
    out = cache.emplace(key, std::move(mesh)).first->second;
    return true;
}

}  // namespace

bool ReadField(const JsonRef& v, std::shared_ptr<const Mesh>& out, PrefabContext& ctx) {
    // Tested first, as a combined description has no primitive name at its top level and would
    // fail below.
    if (v.IsObject() && v.Has("combine")) return ReadCombined(v, out, ctx);
    std::string name;
    int segments = 24;
    if (v.IsString()) {
        name = v.String();
    } else if (v.IsObject()) {
        name = v.Get("primitive").String();
        segments = v.Get("segments").Int(24);
    } else {
        return false;
    }
    PrimitiveType type;
    if (!Mesh::PrimitiveFromName(name, type)) return false;
    // Set once the name is known to be good, so a failed read leaves out unchanged. Segment counts
    // out of range are clamped there, not refused.
    out = Mesh::SharedPrimitive(type, segments);
    return true;
}

}  // namespace eng
