/*
 * Lists the renderer with the render system from OnEnable to OnDisable, with the destructor as a
 * fallback, and picks the matrix it is drawn with.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"

namespace eng {

ENG_REGISTER_COMPONENT(SkinnedMeshRenderer);

void SkinnedMeshRenderer::Reflect(Fields<SkinnedMeshRenderer>& f) {
    f.Base<RendererComponent>();
    f.Add("mesh", &SkinnedMeshRenderer::sharedMesh)
        .Add("bones", &SkinnedMeshRenderer::bones)
        .Add("rootBone", &SkinnedMeshRenderer::rootBone);
}

SkinnedMeshRenderer::~SkinnedMeshRenderer() {
    // The engine or its render system may already be gone at shutdown, so neither is assumed here.
    if (renderSlot_ >= 0 && Engine::Exists())
        if (RenderSystem* rs = Engine::Get().FindSystem<RenderSystem>()) rs->Remove(this);
}

void SkinnedMeshRenderer::OnEnable() {
    RenderSystem::Get().Add(this);
}
void SkinnedMeshRenderer::OnDisable() {
    RenderSystem::Get().Remove(this);
}

glm::mat4 SkinnedMeshRenderer::drawMatrix() const {
    // Without a live root bone the mesh follows its own transform.
    if (const Transform* root = rootBone.Get()) return root->localToWorldMatrix();
    return transform()->localToWorldMatrix();
}

}  // namespace eng
