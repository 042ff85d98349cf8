#pragma once
// Triangle meshes. Triangles are wound so that cross(b - a, c - a) points out of the surface.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace eng {

class JsonRef;
class PrefabContext;

struct Bounds {
    glm::vec3 center{0.f};
    glm::vec3 extents{0.f};  // half the size
    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    glm::vec3 size() const { return extents * 2.f; }
    void SetMinMax(const glm::vec3& lo, const glm::vec3& hi);
    void Encapsulate(const glm::vec3& p);
    bool Contains(const glm::vec3& p) const;
};

enum class PrimitiveType { Box, Cylinder, Cone, Sphere, Capsule, Plane };

class Mesh;

// A lower-detail stand-in for a mesh, drawn while the object is small on screen.
struct MeshLod {
    std::shared_ptr<const Mesh> mesh;
    // Used while the object's bounding sphere spans less than this fraction of the screen height.
    float screenHeight = 0.f;
};

// One piece of a merge: a mesh (or one of its sub-meshes) placed by a matrix.
struct CombineInstance {
    std::shared_ptr<const Mesh> mesh;
    int subMeshIndex = 0;
    glm::mat4 transform{1.f};
};

class Mesh {
public:
    std::string name;
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uv;
    std::vector<glm::vec4> colors;  // optional, one per vertex

    int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    void SetSubMeshCount(int count);
    // Triangle list of a sub-mesh; empty for a bad index.
    const std::vector<std::uint32_t>& GetIndices(int subMesh) const;
    // Indices past the vertex list are refused (logged) and leave the sub-mesh unchanged.
    bool SetIndices(std::vector<std::uint32_t> indices, int subMesh);
    std::size_t vertexCount() const { return vertices.size(); }
    std::size_t triangleCount() const;

    const Bounds& bounds() const { return bounds_; }
    void RecalculateBounds();
    void RecalculateNormals();
    void Clear();
    // Bumped by every change made through the methods: lets a GPU backend cache uploads.
    std::uint64_t version() const { return version_; }
    void MarkChanged() { ++version_; }

    // A new mesh of the primitive: box 1×1×1, sphere of diameter 1, cylinder and cone of diameter
    // 1 and height 1, capsule of diameter 1 and height 2, plane 1×1 facing +y; all centred on the
    // origin. `segments` is the number of slices around (at least 3).
    static std::shared_ptr<Mesh> CreatePrimitive(PrimitiveType type, int segments = 24);
    // One shared, cached mesh per primitive type and segment count (boxes and planes have none),
    // so that every object of the same shape batches. Treat it as read-only.
    static std::shared_ptr<const Mesh> SharedPrimitive(PrimitiveType type, int segments = 24);
    static std::string_view PrimitiveName(PrimitiveType type);
    static bool PrimitiveFromName(std::string_view name, PrimitiveType& out);

    // Merges the pieces, each moved by its matrix (normals follow, mirrored pieces keep their
    // outward faces). One sub-mesh in all, or one per piece.
    static std::shared_ptr<Mesh> Combine(const std::vector<CombineInstance>& pieces,
                                         bool mergeSubMeshes = true);

    // Lower-detail versions, in any order. Each should have this mesh's sub-meshes, since the
    // renderer's materials apply by index. Entries without a mesh or a positive height are dropped.
    void SetLods(std::vector<MeshLod> lods);
    const std::vector<MeshLod>& lods() const { return lods_; }
    // What to draw when the bounding sphere spans this fraction of the screen height: the LOD with
    // the smallest threshold still above it, else this mesh.
    const Mesh& ForScreenHeight(float fraction) const {
        const Mesh* m = this;
        for (const MeshLod& l : lods_) {  // largest threshold first
            if (fraction >= l.screenHeight) break;
            m = l.mesh.get();
        }
        return *m;
    }

private:
    std::vector<std::vector<std::uint32_t>> subMeshes_;
    Bounds bounds_;
    std::uint64_t version_ = 0;
    std::vector<MeshLod> lods_;
};

// Prefab form of a mesh: a primitive name ("box", "sphere", …) or {"primitive": "cylinder", "segments": 32}.
bool ReadField(const JsonRef& v, std::shared_ptr<const Mesh>& out, PrefabContext& ctx);

}  // namespace eng
