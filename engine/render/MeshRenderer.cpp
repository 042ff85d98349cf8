#include "engine/render/MeshRenderer.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderSystem.h"

namespace eng {

ENG_REGISTER_COMPONENT(MeshRenderer);

void MeshRenderer::Reflect(Fields<MeshRenderer>& f) { f.Base<RendererComponent>(); }

MeshFilter* MeshRenderer::filter() {
    MeshFilter* f = filter_.Get();
    if (!f || f->gameObject() != gameObject()) {
        f = GetComponent<MeshFilter>();
        filter_ = f;
    }
    return f;
}

void MeshRenderer::OnEnable() { RenderSystem::Get().Add(this); }
void MeshRenderer::OnDisable() { RenderSystem::Get().Remove(this); }

}  // namespace eng
