#pragma once
// A mesh bound to a skeleton: the bones are transforms of the character's hierarchy and the
// mesh's sub-mesh i is drawn with material i. Character parts (a body, pieces of equipment) are
// each one of these, bound to the same skeleton, until they are merged into one.
#include <memory>
#include <vector>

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
};

}  // namespace eng
