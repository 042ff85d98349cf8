#pragma once
// Private to engine/nav: the Detour objects behind a NavMesh.
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include "engine/nav/NavMesh.h"

namespace eng {

// Every polygon carries this flag; the default query filter skips polygons without flags.
inline constexpr unsigned short kNavWalkFlag = 1;
// Longest corridor (in polygons) a planned walk keeps; longer walks are re-planned on the way.
inline constexpr int kNavMaxPathPolys = 256;

struct NavMesh::Impl {
    NavMeshBuildSettings settings;
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    int polygons = 0;
    glm::vec3 bmin{0.f};
    glm::vec3 bmax{0.f};

    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }

    // Nearest polygon within the query extents; false when there is none.
    bool Snap(const glm::vec3& p, dtPolyRef& ref, glm::vec3& out) const {
        const float ext[3] = {settings.queryExtents.x, settings.queryExtents.y, settings.queryExtents.z};
        float nearest[3];
        ref = 0;
        if (dtStatusFailed(query->findNearestPoly(&p.x, ext, &filter, &ref, nearest)) || !ref) return false;
        out = {nearest[0], nearest[1], nearest[2]};
        return true;
    }
};

}  // namespace eng
