#include "engine/render/MeshRenderer.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderSystem.h"

namespace eng {

ENG_REGISTER_COMPONENT(MeshRenderer);

void MeshRenderer::Reflect(Fields<MeshRenderer>& f) {
    f.Base<RendererComponent>();
}

MeshFilter* MeshRenderer::filter() {
    MeshFilter* f = filter_.Get();
    if (!f || f->gameObject() != gameObject()) {
        f = GetComponent<MeshFilter>();
        filter_ = f;
    }
    return f;
}

MeshRenderer::~MeshRenderer() {
    // Normally gone from the list at OnDisable already; this covers an object freed without it.
    if (renderSlot_ >= 0 && Engine::Exists())
        if (RenderSystem* rs = Engine::Get().FindSystem<RenderSystem>()) rs->Remove(this);
}

void MeshRenderer::OnEnable() {
    RenderSystem::Get().Add(this);
}
void MeshRenderer::OnDisable() {
    RenderSystem::Get().Remove(this);
}

}  // namespace eng
