#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/render/Mesh.h"

namespace eng {

ENG_REGISTER_COMPONENT(SkinnedMeshRenderer);

void SkinnedMeshRenderer::Reflect(Fields<SkinnedMeshRenderer>& f) {
    f.Base<RendererComponent>();
    f.Add("mesh", &SkinnedMeshRenderer::sharedMesh)
        .Add("bones", &SkinnedMeshRenderer::bones)
        .Add("rootBone", &SkinnedMeshRenderer::rootBone);
}

}  // namespace eng
