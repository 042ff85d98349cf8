#pragma once
// Walkable surface of a scene, built with Recast. The Recast/Detour headers stay in the .cpp files.
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class Scene;

struct NavMeshBuildSettings {
    float cellSize = 0.2f;       // horizontal voxel size
    float cellHeight = 0.1f;     // vertical voxel size
    float agentRadius = 0.5f;    // walls and obstacles are kept this far from agent centres
    float agentHeight = 2.0f;    // clearance an agent needs
    float agentMaxClimb = 0.4f;  // step height an agent walks up
    float agentMaxSlope = 45.f;  // degrees
    int regionMinSize = 8;       // islands smaller than this many cells squared are dropped
    int regionMergeSize = 20;
    float edgeMaxLength = 12.f;
    float edgeMaxError = 1.3f;
    float detailSampleDistance = 6.f;  // in cells
    float detailSampleMaxError = 1.f;  // in cell heights
    // Half extents of the box searched when a point (an agent, a destination) is put on the mesh.
    glm::vec3 queryExtents{2.f, 4.f, 2.f};
};

// World-space input of a build. Walkable surfaces are triangles whose normal (b - a) x (c - a)
// points up and is not steeper than the slope limit; obstacles are convex prisms that cut holes
// into the surfaces (widened by the agent radius).
struct NavMeshGeometry {
    struct Obstacle {
        std::vector<glm::vec2> footprint;  // convex outline in the ground plane (x, z)
        float minY = 0.f;
        float maxY = 0.f;
    };
    std::vector<glm::vec3> vertices;
    std::vector<int> indices;  // three per triangle
    std::vector<Obstacle> obstacles;

    void AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);
    // A unit square in the local x/z plane scaled to `size`, centred on the origin of `m`.
    void AddPlane(const glm::mat4& m, const glm::vec2& size);
    // A box of `size` centred on the origin of `m`; its top is walkable, its sides are not.
    void AddBox(const glm::mat4& m, const glm::vec3& size);
    // A box of `size` centred on the origin of `m` that nobody may stand in.
    void AddObstacleBox(const glm::mat4& m, const glm::vec3& size);
    // Every walkable NavMeshSource in the scene, active objects only.
    static NavMeshGeometry FromScene(const Scene& scene);
    bool empty() const { return indices.empty(); }
};

class NavMesh {
public:
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Nullptr (and a reason in `error`) when the geometry has nothing walkable or Recast fails.
    static std::unique_ptr<NavMesh> Build(const NavMeshGeometry& geometry,
                                          const NavMeshBuildSettings& settings = {},
                                          std::string* error = nullptr);
    // The build's result packed as one Detour tile: what a baked mesh ships. Empty (and a reason
    // in `error`) on the same failures as Build.
    static std::vector<unsigned char> BuildTile(const NavMeshGeometry& geometry,
                                                const NavMeshBuildSettings& settings = {},
                                                std::string* error = nullptr);
    // A mesh from a packed tile; nullptr with a reason when the bytes are not a well-formed tile.
    static std::unique_ptr<NavMesh> FromTile(const std::vector<unsigned char>& tile,
                                             const NavMeshBuildSettings& settings = {},
                                             std::string* error = nullptr);
    // Builds the mesh of a scene from its sources and hands it to the scene's agents. Runs by
    // itself when a scene is loaded; call it again after changing the sources. Owned by the
    // navigation system; nullptr when the scene has nothing walkable.
    static NavMesh* BuildForScene(Scene* scene);
    static NavMesh* BuildForScene(Scene* scene, const NavMeshBuildSettings& settings);

    const NavMeshBuildSettings& settings() const;
    int polygonCount() const;
    // The box of the walkable input the mesh was built from.
    glm::vec3 boundsMin() const;
    glm::vec3 boundsMax() const;

    // Nearest point of the mesh within the query extents around `p`.
    std::optional<glm::vec3> SamplePosition(const glm::vec3& p) const;
    // Length of the shortest walk between two points (both put on the mesh first); empty when
    // either is off the mesh or the walk cannot reach `to`.
    std::optional<float> PathLength(const glm::vec3& from, const glm::vec3& to) const;

    struct Impl;
    Impl& impl() const { return *impl_; }

private:
    explicit NavMesh(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
