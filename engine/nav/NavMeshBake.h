#pragma once
// Baked navigation meshes: the mesh of a scene built once at content time and shipped next to it
// as "<scene>_NavMesh.navmesh", with a hash of what the build read (the scene's walkable
// geometry and the build settings). A scene whose sources or settings changed since the bake no
// longer matches its hash and is built again at load.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/nav/NavMesh.h"

namespace eng {

// Address of the baked mesh of a scene.
std::string BakedNavMeshAddress(std::string_view sceneName);
// Same geometry and settings, same hash. Coordinates are rounded to a tenth of a millimetre first,
// so that the last bit of a matrix product does not force a rebuild.
std::uint64_t NavMeshSourceHash(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings);

struct BakedNavMesh {
    std::uint64_t sourceHash = 0;
    std::vector<unsigned char> tile;  // Detour's packed tile, as NavMesh::BuildTile makes it
};
// The file's bytes.
std::string EncodeBakedNavMesh(const BakedNavMesh& baked);
// False, with a reason, when the bytes are not a baked mesh this build can read.
bool DecodeBakedNavMesh(std::string_view bytes, BakedNavMesh& out, std::string& error);

}  // namespace eng
