#pragma once
#include "engine/core/Object.h"
#include "engine/render/RendererComponent.h"

namespace eng {

class MeshFilter;
template <class T>
class Fields;

// Draws the mesh of the MeshFilter on the same object: sub-mesh i with material i.
class MeshRenderer : public RendererComponent {
    ENG_COMPONENT(MeshRenderer)
public:
    ~MeshRenderer() override;
    MeshFilter* filter();

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(Fields<MeshRenderer>& f);

private:
    friend class RenderSystem;
    Handle<MeshFilter> filter_;
    int renderSlot_ = -1;
};

}  // namespace eng
