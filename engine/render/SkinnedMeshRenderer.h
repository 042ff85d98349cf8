#pragma once
// A mesh bound to a skeleton: the bones are transforms of the character's hierarchy and the
// mesh's sub-mesh i is drawn with material i. Character parts (a body, pieces of equipment) are
// each one of these, bound to the same skeleton, until they are merged into one. Our avatars are
// rigid, so the mesh is drawn whole at the root bone's placement (its own object's without one).
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/render/RendererComponent.h"

namespace eng {

class Mesh;
class Transform;
template <class T>
class Fields;

class SkinnedMeshRenderer : public RendererComponent {
    ENG_COMPONENT(SkinnedMeshRenderer)
public:
    // Meshes are shared between renderers and treated as read-only; a change means a new mesh.
    std::shared_ptr<const Mesh> sharedMesh;
    std::vector<Handle<Transform>> bones;
    Handle<Transform> rootBone;

    // Prefab fields: "mesh" (a primitive), "materials", "bones" and "rootBone" (object paths).
    static void Reflect(Fields<SkinnedMeshRenderer>& f);

    ~SkinnedMeshRenderer() override;
    void OnEnable() override;
    void OnDisable() override;
    // Where the mesh is drawn: the root bone's local-to-world matrix, or the object's own.
    glm::mat4 drawMatrix() const;

private:
    friend class RenderSystem;
    int renderSlot_ = -1;
};

}  // namespace eng
