/*
 * Turns walkable triangles and obstacle outlines into a Detour navigation mesh and answers
 * position and distance queries on it. NavMeshGeometry collects world-space input, by hand or from
 * a scene's sources; BuildTile runs it through the Recast steps and packs the result into one
 * block of bytes. FromTile checks such a block and loads it into an Impl with the mesh, the query
 * object and the filter, so a fresh build and a baked tile share one way in. Each Recast step
 * reads what an earlier one left behind, so their order is fixed.
 */
#include "engine/nav/NavMesh.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMeshImpl.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavSystem.h"

namespace eng {
namespace {

// One tile holds the whole mesh; beyond this many cells the build would take too long at load.
constexpr long long kMaxCells = 3000LL * 3000LL;

// Keeps the text of the latest Recast error so that BuildTile can add it to the name of the step
// that failed. The true passed to rcContext switches logging on; without it doLog would not be
// called.
class BuildContext : public rcContext {
public:
    BuildContext() : rcContext(true) {}
    std::string lastError;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        // A negative length would turn into a huge size_t, hence the clamp to zero.
        if (category == RC_LOG_ERROR) lastError.assign(msg, static_cast<std::size_t>(std::max(len, 0)));
    }
};

// Frees the Recast intermediates whatever way the build ends.
struct Intermediates {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    // Steps that were not reached leave their pointer null, which the Recast free functions
    // accept. BuildTile nulls solid after freeing it early, so it is not freed twice here.
    ~Intermediates() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

// Twice the signed area of the triangle o, a, b: positive for a left turn, negative for a right
// turn, zero when the points are in line. For o (0, 0), a (1, 0), b (1, 1) it is 1 * 1 - 0 * 1 =
// 1.
float Cross2(const glm::vec2& o, const glm::vec2& a, const glm::vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Convex hull (monotone chain); fewer than three points when the input is degenerate.
std::vector<glm::vec2> ConvexHull(std::vector<glm::vec2> pts) {
    std::sort(pts.begin(), pts.end(),
              [](const glm::vec2& a, const glm::vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // unique drops adjacent equals, which is why the sort comes first. An upright box gives each
    // ground corner twice, so its eight points shrink to four here.
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    if (pts.size() < 3) return pts;
    std::vector<glm::vec2> hull(pts.size() * 2);
    std::size_t k = 0;
    // Lower chain, from left to right. Popping on <= 0 also removes points in the middle of a
    // straight edge, so that just the real corners stay.
    for (const auto& p : pts) {
        while (k >= 2 && Cross2(hull[k - 2], hull[k - 1], p) <= 0.f) --k;
        hull[k++] = p;
    }
    // Upper chain, back from right to left. The last point is already on the hull, so the walk
    // starts one before it, and lower stops the pops from eating into the finished lower chain.
    for (std::size_t i = pts.size() - 1, lower = k + 1; i > 0; --i) {
        while (k >= lower && Cross2(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0.f) --k;
        hull[k++] = pts[i - 1];
    }
    // The walk back ends on the starting point, which is now stored twice; the copy is dropped.
    // Points that all lie on one line leave two here, which AddObstacleBox takes as degenerate.
    hull.resize(k - 1);
    return hull;
}

// Returns an empty string when the settings can be used, otherwise the first reason they cannot.
// BuildTile and FromTile both call it, since settings are passed to FromTile separately from the
// tile.
std::string CheckSettings(const NavMeshBuildSettings& s) {
    auto positive = [](float v) { return std::isfinite(v) && v > 0.f; };
    auto nonNegative = [](float v) { return std::isfinite(v) && v >= 0.f; };
    if (!positive(s.cellSize) || !positive(s.cellHeight)) return "cell size and height must be positive";
    if (!positive(s.agentHeight)) return "agent height must be positive";
    if (!nonNegative(s.agentRadius) || !nonNegative(s.agentMaxClimb))
        return "agent radius and climb must not be negative";
    // Written as a negated range so that NaN, which fails both comparisons, is rejected as well.
    if (!(s.agentMaxSlope >= 0.f && s.agentMaxSlope < 90.f)) return "agent slope must be in [0, 90) degrees";
    if (s.regionMinSize < 0 || s.regionMergeSize < 0) return "region sizes must not be negative";
    if (!nonNegative(s.edgeMaxLength) || !nonNegative(s.edgeMaxError))
        return "edge limits must not be negative";
    if (!nonNegative(s.detailSampleDistance) || !nonNegative(s.detailSampleMaxError))
        return "detail sampling must not be negative";
    if (!positive(s.queryExtents.x) || !positive(s.queryExtents.y) || !positive(s.queryExtents.z))
        return "query extents must be positive";
    return {};
}

}  // namespace

// ---- geometry -------------------------------------------------------------------------------

void NavMeshGeometry::AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    // Vertices are added fresh rather than shared with neighbours, so the indices follow from the
    // size before the push: with 6 vertices present, the new triangle is 6, 7, 8.
    const int base = static_cast<int>(vertices.size());
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    indices.insert(indices.end(), {base, base + 1, base + 2});
}

void NavMeshGeometry::AddPlane(const glm::mat4& m, const glm::vec2& size) {
    const float hx = size.x * 0.5f, hz = size.y * 0.5f;
    auto at = [&m](float x, float z) { return glm::vec3(m * glm::vec4(x, 0.f, z, 1.f)); };
    // With the identity matrix and size 2 x 2, p3 - p0 is (0, 0, 2) and p2 - p0 is (2, 0, 2); the
    // y of their cross product is 2 * 2 = 4, so the first pair of triangles is used and both face
    // up.
    const glm::vec3 p0 = at(-hx, -hz), p1 = at(hx, -hz), p2 = at(hx, hz), p3 = at(-hx, hz);
    // A plane is walkable from whichever side faces up after the transform.
    if (glm::cross(p3 - p0, p2 - p0).y >= 0.f) {
        AddTriangle(p0, p3, p2);
        AddTriangle(p0, p2, p1);
    } else {
        AddTriangle(p0, p2, p3);
        AddTriangle(p0, p1, p2);
    }
}

// Adds all six faces, not just the top. Those that fail the slope test in BuildTile still enter
// the heightfield, where they act as walls.
void NavMeshGeometry::AddBox(const glm::mat4& m, const glm::vec3& size) {
    const glm::vec3 h = size * 0.5f;
    // A negative determinant means the matrix mirrors, which turns the windings inside out, so
    // face swaps its choice.
    const bool mirrored = glm::determinant(glm::mat3(m)) < 0.f;
    // Each face as a quad in local space, wound so that its normal points out of the box.
    auto face = [&](glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
        const glm::vec3 centre = (a + b + c + d) * 0.25f;
        // The box is centred on the local origin, so a face's centre doubles as its outward
        // direction. For the top of a 2 x 2 x 2 box the cross product is (0, -4, 0) and the centre
        // (0, 1, 0); the dot product is -4, so the corners are added as a, c, b and the face looks
        // up.
        bool outward = glm::dot(glm::cross(b - a, c - a), centre) > 0.f;
        if (mirrored) outward = !outward;
        auto w = [&m](const glm::vec3& p) { return glm::vec3(m * glm::vec4(p, 1.f)); };
        if (outward) {
            AddTriangle(w(a), w(b), w(c));
            AddTriangle(w(a), w(c), w(d));
        } else {
            AddTriangle(w(a), w(c), w(b));
            AddTriangle(w(a), w(d), w(c));
        }
    };
    const float x = h.x, y = h.y, z = h.z;
    face({-x, y, -z}, {x, y, -z}, {x, y, z}, {-x, y, z});      // top
    face({-x, -y, -z}, {-x, -y, z}, {x, -y, z}, {x, -y, -z});  // bottom
    face({-x, -y, -z}, {x, -y, -z}, {x, y, -z}, {-x, y, -z});  // -z
    face({-x, -y, z}, {-x, y, z}, {x, y, z}, {x, -y, z});      // +z
    face({-x, -y, -z}, {-x, y, -z}, {-x, y, z}, {-x, -y, z});  // -x
    face({x, -y, -z}, {x, -y, z}, {x, y, z}, {x, y, -z});      // +x
}

// Reduces the transformed box to an upright prism: the outline of its corners seen from above,
// plus their lowest and highest y. A tilted box therefore blocks more than its own volume: a 2 x 2
// x 2 box turned 45 degrees about z covers x and y from about -1.41 to 1.41.
void NavMeshGeometry::AddObstacleBox(const glm::mat4& m, const glm::vec3& size) {
    const glm::vec3 h = size * 0.5f;
    std::vector<glm::vec2> ground;
    Obstacle o;
    o.minY = INFINITY;
    o.maxY = -INFINITY;
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i pick the sign on each axis; i = 5 gives (+x, -y, +z).
        const glm::vec3 local((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        const glm::vec3 p(m * glm::vec4(local, 1.f));
        ground.emplace_back(p.x, p.z);
        o.minY = std::min(o.minY, p.y);
        o.maxY = std::max(o.maxY, p.y);
    }
    o.footprint = ConvexHull(std::move(ground));
    // A shape that is edge-on from above has no ground area to cut out and adds nothing.
    if (o.footprint.size() >= 3) obstacles.push_back(std::move(o));
}

NavMeshGeometry NavMeshGeometry::FromScene(const Scene& scene) {
    NavMeshGeometry g;
    std::vector<NavMeshSource*> sources;
    for (const auto& root : scene.roots()) root->GetComponentsInChildren<NavMeshSource>(sources, false);
    for (NavMeshSource* s : sources) {
        if (!s->enabled()) continue;
        // The offset is applied in the object's local space, so its scale and rotation act on it:
        // with a scale of 2, a center of (0, 1, 0) moves the shape 2 units.
        const glm::mat4 m = glm::translate(s->transform()->localToWorldMatrix(), s->center);
        const bool plane = s->shape == "plane";
        if (!plane && s->shape != "box")
            Log::Warning("[NavMesh] " + s->gameObject()->name() + ": unknown NavMeshSource shape \"" +
                         s->shape + "\", read as a box");
        if (s->walkable) {
            if (plane)
                g.AddPlane(m, {s->size.x, s->size.z});
            else
                g.AddBox(m, s->size);
        } else {
            // A plane becomes a box of zero height, whose corners coincide in pairs; ConvexHull
            // removes the doubles.
            g.AddObstacleBox(m, plane ? glm::vec3(s->size.x, 0.f, s->size.z) : s->size);
        }
    }
    return g;
}

// ---- build ----------------------------------------------------------------------------------

NavMesh::NavMesh(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
NavMesh::~NavMesh() = default;

// Packs a tile and loads it again, so a fresh mesh passes the same checks as a baked one. When the
// tile is empty, BuildTile has already given its reason.
std::unique_ptr<NavMesh> NavMesh::Build(const NavMeshGeometry& g, const NavMeshBuildSettings& s,
                                        std::string* error) {
    const std::vector<unsigned char> tile = BuildTile(g, s, error);
    if (tile.empty()) return nullptr;
    return FromTile(tile, s, error);
}

// Checks the input, sizes a voxel grid, fills it, then reduces it to regions, outlines, polygons
// and a detail mesh. Failures leave through fail with an empty vector, and Intermediates frees
// whatever exists by then.
std::vector<unsigned char> NavMesh::BuildTile(const NavMeshGeometry& g, const NavMeshBuildSettings& s,
                                              std::string* error) {
    auto fail = [error](std::string why) -> std::vector<unsigned char> {
        if (error) *error = std::move(why);
        return {};
    };
    if (std::string bad = CheckSettings(s); !bad.empty()) return fail(bad);
    if (g.indices.empty() || g.indices.size() % 3 != 0) return fail("no walkable triangles");
    const int nv = static_cast<int>(g.vertices.size());
    for (int i : g.indices)
        if (i < 0 || i >= nv) return fail("a triangle refers to a missing vertex");
    // Vertices that no triangle uses are tested too, because rcCalcBounds reads the whole array
    // and one bad value would spoil the grid.
    for (const auto& v : g.vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            return fail("a vertex is not finite");

    // Recast reads flat arrays of floats, and glm::vec3 is three floats in a row. Element 0 exists
    // because at least one triangle has passed the index check above.
    const float* verts = &g.vertices[0].x;
    const int* tris = g.indices.data();
    const int nt = static_cast<int>(g.indices.size() / 3);

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Height and radius round up and climb rounds down, so rounding errs on the strict side. With
    // the defaults, a radius of 0.5 over cells of 0.2 is 2.5 and becomes 3 cells, or 0.6 units.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = s.edgeMaxError;
    // The settings are side lengths in cells while Recast wants areas: 8 becomes 64 cells.
    cfg.minRegionArea = s.regionMinSize * s.regionMinSize;
    cfg.mergeRegionArea = s.regionMergeSize * s.regionMergeSize;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    // Recast takes 0 as no height sampling and otherwise expects at least 0.9 cells, so smaller
    // values switch it off. The default of 6 with cells of 0.2 gives 1.2 units.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.f : cfg.cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
    rcCalcBounds(verts, nv, cfg.bmin, cfg.bmax);
    // Room above the highest floor for the agents standing on it.
    cfg.bmax[1] += s.agentHeight;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Grid sizes are rounded to whole cells, so an extent below half a cell comes out as 0.
    if (cfg.width < 1 || cfg.height < 1) return fail("the walkable triangles cover no ground area");
    // Widened before multiplying, since the product of two large int sizes could overflow.
    if (static_cast<long long>(cfg.width) * cfg.height > kMaxCells)
        return fail("the walkable area is too large for its cell size (" + std::to_string(cfg.width) + " x " +
                    std::to_string(cfg.height) + " cells)");

    BuildContext ctx;
    auto recastFail = [&](const char* step) {
        return fail(std::string(step) + " failed" + (ctx.lastError.empty() ? "" : ": " + ctx.lastError));
    };
    Intermediates im;
    im.solid = rcAllocHeightfield();
    if (!im.solid ||
        !rcCreateHeightfield(&ctx, *im.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return recastFail("heightfield");
    // Triangles start as area 0, not walkable, and the next call marks those within the slope
    // limit. The rest are still rasterised, so a steep wall takes up space in the grid.
    std::vector<unsigned char> areas(static_cast<std::size_t>(nt), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nv, tris, nt, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts, nv, tris, areas.data(), nt, *im.solid, cfg.walkableClimb))
        return recastFail("rasterisation");
    // The order matters: low steps within the climb height are first made walkable, then ledges
    // with too deep a drop and floors without enough headroom are taken out.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *im.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *im.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *im.solid);

    im.chf = rcAllocCompactHeightfield();
    if (!im.chf ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *im.solid, *im.chf))
        return recastFail("compact heightfield");
    // Later steps read the compact field, so the full grid can be released before they allocate
    // their own memory.
    rcFreeHeightField(im.solid);
    im.solid = nullptr;

    // Obstacles are cut before erosion so that agents keep their radius away from them too. A
    // floor counts as blocked when an agent standing on it would reach into the obstacle.
    std::vector<float> poly;
    for (const auto& o : g.obstacles) {
        if (o.footprint.size() < 3) continue;
        poly.clear();
        // The second coordinate of the outline is world z, so it goes into the third slot. The y
        // of 0 plays no part, as the height range is passed separately.
        for (const auto& p : o.footprint) poly.insert(poly.end(), {p.x, 0.f, p.y});
        rcMarkConvexPolyArea(&ctx, poly.data(), static_cast<int>(o.footprint.size()), o.minY - s.agentHeight,
                             o.maxY, RC_NULL_AREA, *im.chf);
    }
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *im.chf)) return recastFail("erosion");
    // rcBuildRegions grows its regions from this distance field, so it must exist first. Both come
    // after erosion, or the regions would include ground too close to a wall.
    if (!rcBuildDistanceField(&ctx, *im.chf)) return recastFail("distance field");
    if (!rcBuildRegions(&ctx, *im.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return recastFail("regions");

    im.cset = rcAllocContourSet();
    if (!im.cset || !rcBuildContours(&ctx, *im.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *im.cset))
        return recastFail("contours");
    im.pmesh = rcAllocPolyMesh();
    if (!im.pmesh || !rcBuildPolyMesh(&ctx, *im.cset, cfg.maxVertsPerPoly, *im.pmesh))
        return recastFail("polygons");
    im.dmesh = rcAllocPolyMeshDetail();
    if (!im.dmesh || !rcBuildPolyMeshDetail(&ctx, *im.pmesh, *im.chf, cfg.detailSampleDist,
                                            cfg.detailSampleMaxError, *im.dmesh))
        return recastFail("detail mesh");
    if (im.pmesh->npolys == 0)
        return fail("nothing is walkable once obstacles and the agent radius are applied");
    // Detour stores vertex indices in 16 bits.
    if (im.pmesh->nverts >= 0xffff) return fail("too many vertices for one mesh; raise the cell size");

    // The query filter set in FromTile asks for kNavWalkFlag, so a polygon left at 0 is closed to
    // path searches.
    for (int i = 0; i < im.pmesh->npolys; ++i)
        im.pmesh->flags[i] = im.pmesh->areas[i] == RC_WALKABLE_AREA ? kNavWalkFlag : 0;

    // Zeroed first, so that what is not set below, such as the off-mesh connections, counts as
    // none; CheckTile insists on that count being 0. Polygon vertices are in cells relative to
    // bmin, which is why cs and ch go along, while the agent sizes are in world units.
    dtNavMeshCreateParams p{};
    p.verts = im.pmesh->verts;
    p.vertCount = im.pmesh->nverts;
    p.polys = im.pmesh->polys;
    p.polyAreas = im.pmesh->areas;
    p.polyFlags = im.pmesh->flags;
    p.polyCount = im.pmesh->npolys;
    p.nvp = im.pmesh->nvp;
    p.detailMeshes = im.dmesh->meshes;
    p.detailVerts = im.dmesh->verts;
    p.detailVertsCount = im.dmesh->nverts;
    p.detailTris = im.dmesh->tris;
    p.detailTriCount = im.dmesh->ntris;
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentMaxClimb;
    rcVcopy(p.bmin, im.pmesh->bmin);
    rcVcopy(p.bmax, im.pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;

    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&p, &data, &dataSize)) return fail("Detour could not pack the mesh");
    // The block comes from Detour's allocator, so it is copied out and then released with dtFree.
    std::vector<unsigned char> tile(data, data + dataSize);
    dtFree(data);
    return tile;
}

namespace {

// Detour trusts a tile's counts and indices: a baked file is checked against them before use.
std::string CheckTile(const std::vector<unsigned char>& t) {
    if (t.size() < sizeof(dtMeshHeader)) return "the tile is shorter than its header";
    dtMeshHeader h;
    std::memcpy(&h, t.data(), sizeof h);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION)
        return "not a Detour tile of this version";
    // The upper limits keep the size products below within int: 1 << 24 detail vertices of 12
    // bytes make 201326592 bytes. Each polygon has one detail mesh, hence the equal counts.
    if (h.polyCount <= 0 || h.vertCount <= 0 || h.maxLinkCount < 0 || h.detailMeshCount != h.polyCount ||
        h.detailVertCount < 0 || h.detailTriCount < 0 || h.bvNodeCount < 0 || h.offMeshConCount != 0 ||
        h.polyCount > 0xffff || h.vertCount > 0xffff || h.maxLinkCount > (1 << 24) ||
        h.detailVertCount > (1 << 24) || h.detailTriCount > (1 << 24) || h.bvNodeCount > (1 << 24))
        return "the tile's counts are out of range";
    // Adds up the sections of the tile, each padded to 4 bytes. The exact match with the buffer
    // length is what lets the code below step from section to section without running past the
    // end.
    const long long size = dtAlign4(sizeof(dtMeshHeader)) + dtAlign4(12 * h.vertCount) +
                           dtAlign4(static_cast<int>(sizeof(dtPoly)) * h.polyCount) +
                           dtAlign4(static_cast<int>(sizeof(dtLink)) * h.maxLinkCount) +
                           dtAlign4(static_cast<int>(sizeof(dtPolyDetail)) * h.detailMeshCount) +
                           dtAlign4(12 * h.detailVertCount) + dtAlign4(4 * h.detailTriCount) +
                           dtAlign4(static_cast<int>(sizeof(dtBVNode)) * h.bvNodeCount);
    if (size != static_cast<long long>(t.size())) return "the tile's size does not match its counts";
    // Skips the header and the vertices to reach the polygons; later steps skip the links, the
    // detail meshes and the detail vertices. The order must stay the same as in the sum above.
    const unsigned char* at = t.data() + dtAlign4(sizeof(dtMeshHeader)) + dtAlign4(12 * h.vertCount);
    std::vector<dtPoly> polys(static_cast<std::size_t>(h.polyCount));
    std::memcpy(polys.data(), at, sizeof(dtPoly) * polys.size());
    at += dtAlign4(static_cast<int>(sizeof(dtPoly)) * h.polyCount) +
          dtAlign4(static_cast<int>(sizeof(dtLink)) * h.maxLinkCount);
    std::vector<dtPolyDetail> details(static_cast<std::size_t>(h.detailMeshCount));
    std::memcpy(details.data(), at, sizeof(dtPolyDetail) * details.size());
    at += dtAlign4(static_cast<int>(sizeof(dtPolyDetail)) * h.detailMeshCount) +
          dtAlign4(12 * h.detailVertCount);
    const unsigned char* tris = at;
    at += dtAlign4(4 * h.detailTriCount);
    for (int i = 0; i < h.bvNodeCount; ++i) {
        dtBVNode n;
        std::memcpy(&n, at + static_cast<std::size_t>(i) * sizeof(dtBVNode), sizeof n);
        // Leaves of the tree store a polygon index in i, so a value of polyCount or more would
        // lead a search to a polygon that does not exist.
        if (n.i >= h.polyCount) return "the tile's search tree refers to a missing polygon";
    }
    for (std::size_t i = 0; i < polys.size(); ++i) {
        const dtPoly& p = polys[i];
        if (p.vertCount < 3 || p.vertCount > DT_VERTS_PER_POLYGON || p.getType() != DT_POLYTYPE_GROUND)
            return "a polygon of the tile is malformed";
        for (int k = 0; k < p.vertCount; ++k) {
            if (p.verts[k] >= h.vertCount) return "a polygon of the tile refers to a missing vertex";
            // neis holds a neighbour's index plus one, with 0 for none, so a value equal to
            // polyCount is the last polygon and still valid. Entries with DT_EXT_LINK describe a
            // tile border instead.
            if (!(p.neis[k] & DT_EXT_LINK) && p.neis[k] > h.polyCount)
                return "a polygon of the tile refers to a missing neighbour";
        }
        const dtPolyDetail& d = details[i];
        // Widened so that a large base plus its count cannot wrap round to a small number.
        if (static_cast<long long>(d.vertBase) + d.vertCount > h.detailVertCount ||
            static_cast<long long>(d.triBase) + d.triCount > h.detailTriCount)
            return "the detail mesh of the tile is out of range";
        // Each triangle takes four bytes: three corners and a flag byte. Corners below the
        // polygon's vertCount name its own vertices, the rest its extra detail vertices: with 4
        // and 2 of them, valid values are 0 to 5.
        for (unsigned k = 0; k < d.triCount; ++k)
            for (int c = 0; c < 3; ++c)
                if (tris[(d.triBase + k) * 4 + static_cast<unsigned>(c)] >= p.vertCount + d.vertCount)
                    return "a detail triangle of the tile refers to a missing vertex";
    }
    return {};
}

}  // namespace

// Works on a copy of the bytes, so the caller may drop tile after the call.
std::unique_ptr<NavMesh> NavMesh::FromTile(const std::vector<unsigned char>& tile,
                                           const NavMeshBuildSettings& s, std::string* error) {
    auto fail = [error](std::string why) -> std::unique_ptr<NavMesh> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (std::string bad = CheckSettings(s); !bad.empty()) return fail(bad);
    if (std::string bad = CheckTile(tile); !bad.empty()) return fail(bad);
    dtMeshHeader header;
    std::memcpy(&header, tile.data(), sizeof header);
    // Must come from dtAlloc, because DT_TILE_FREE_DATA makes the mesh release the block with
    // dtFree.
    auto* data = static_cast<unsigned char*>(dtAlloc(tile.size(), DT_ALLOC_PERM));
    if (!data) return fail("out of memory for the mesh");
    std::memcpy(data, tile.data(), tile.size());

    auto impl = std::make_unique<Impl>();
    impl->settings = s;
    impl->mesh = dtAllocNavMesh();
    // The mesh owns the data only once init succeeds.
    if (!impl->mesh ||
        dtStatusFailed(impl->mesh->init(data, static_cast<int>(tile.size()), DT_TILE_FREE_DATA))) {
        dtFree(data);
        return fail("Detour could not load the mesh");
    }
    impl->query = dtAllocNavMeshQuery();
    // 4096 is the size of the search's node pool. A search that runs out of nodes can end short of
    // its goal, which PathLength reports as no result.
    if (!impl->query || dtStatusFailed(impl->query->init(impl->mesh, 4096)))
        return fail("Detour query failed");
    impl->filter.setIncludeFlags(kNavWalkFlag);
    impl->filter.setExcludeFlags(0);
    impl->polygons = header.polyCount;
    impl->bmin = {header.bmin[0], header.bmin[1], header.bmin[2]};
    // For a tile from BuildTile the upper y includes the headroom added there, so it lies above
    // the highest vertex by at least the agent height.
    impl->bmax = {header.bmax[0], header.bmax[1], header.bmax[2]};
    return std::unique_ptr<NavMesh>(new NavMesh(std::move(impl)));
}

NavMesh* NavMesh::BuildForScene(Scene* scene) {
    NavSystem& sys = Engine::Get().System<NavSystem>();
    return sys.BuildForScene(scene, sys.buildSettings());
}

NavMesh* NavMesh::BuildForScene(Scene* scene, const NavMeshBuildSettings& settings) {
    return Engine::Get().System<NavSystem>().BuildForScene(scene, settings);
}

// ---- queries --------------------------------------------------------------------------------

const NavMeshBuildSettings& NavMesh::settings() const {
    return impl_->settings;
}
int NavMesh::polygonCount() const {
    return impl_->polygons;
}
glm::vec3 NavMesh::boundsMin() const {
    return impl_->bmin;
}
glm::vec3 NavMesh::boundsMax() const {
    return impl_->bmax;
}

std::optional<glm::vec3> NavMesh::SamplePosition(const glm::vec3& p) const {
    dtPolyRef ref = 0;
    glm::vec3 out;
    if (!impl_->Snap(p, ref, out)) return std::nullopt;
    return out;
}

// Snaps both ends, finds the chain of polygons between them, pulls a straight line through that
// chain and adds up its pieces.
std::optional<float> NavMesh::PathLength(const glm::vec3& from, const glm::vec3& to) const {
    dtPolyRef a = 0, b = 0;
    glm::vec3 pa, pb;
    if (!impl_->Snap(from, a, pa) || !impl_->Snap(to, b, pb)) return std::nullopt;
    std::vector<dtPolyRef> path(kNavMaxPathPolys * 4);
    int n = 0;
    const dtStatus st = impl_->query->findPath(a, b, &pa.x, &pb.x, &impl_->filter, path.data(), &n,
                                               static_cast<int>(path.size()));
    // findPath also succeeds when it merely gets near the goal, so the last polygon has to be
    // compared with b.
    if (dtStatusFailed(st) || n == 0 || path[static_cast<std::size_t>(n - 1)] != b) return std::nullopt;
    std::vector<float> pts(static_cast<std::size_t>(n + 2) * 3);
    int np = 0;
    // The line bends at most once for each polygon it leaves and has two ends, so n + 2 points are
    // enough.
    impl_->query->findStraightPath(&pa.x, &pb.x, path.data(), n, pts.data(), nullptr, nullptr, &np, n + 2);
    float len = 0.f;
    // Sums the distances between neighbouring corners; dips and bumps of the ground between them
    // do not count.
    for (int i = 1; i < np; ++i)
        len += dtVdist(&pts[static_cast<std::size_t>(i - 1) * 3], &pts[static_cast<std::size_t>(i) * 3]);
    return len;
}

}  // namespace eng
