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
    MeshFilter* filter();

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(Fields<MeshRenderer>& f);

private:
    Handle<MeshFilter> filter_;
};

}  // namespace eng
