#pragma once
// Merges the skinned parts of a character (body, pieces of equipment, all bound to the same
// skeleton) into one skinned mesh, optionally with their textures merged into one atlas.
#include <string>
#include <string_view>
#include <vector>

#include "game/framework/Singleton.h"

namespace eng {
class GameObject;
class SkinnedMeshRenderer;
}  // namespace eng

namespace game {

class AvatarMgr : public Singleton<AvatarMgr> {
public:
    static constexpr int COMBINE_TEXTURE_MAX = 512;
    static constexpr std::string_view COMBINE_DIFFUSE_TEXTURE = "_MainTex";
    static constexpr std::string_view COMBINE_SHADER = "Mobile/Diffuse";

    // Dresses the skeleton in the named equipment models (loaded by address); a name that does
    // not load, or whose model has no skinned part, is logged and left out.
    void ChangeSkin(eng::GameObject* go, const std::vector<std::string>& equipments, bool combine);
    // Replaces any skinned renderer on the skeleton object by one drawing all the parts: one
    // sub-mesh per part sub-mesh with the parts' materials in order, or (combine) a single
    // sub-mesh with one material whose texture is an atlas of the parts' textures. The parts'
    // meshes are left as they were.
    void CombineObject(eng::GameObject* skeleton, const std::vector<eng::SkinnedMeshRenderer*>& meshes,
                       bool combine);

private:
    friend class Singleton<AvatarMgr>;
    AvatarMgr() = default;
};

}  // namespace game
