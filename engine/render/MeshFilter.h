#pragma once
#include <memory>

#include "engine/core/Component.h"

namespace eng {

class Mesh;
template <class T>
class Fields;

// The mesh a MeshRenderer on the same object draws.
class MeshFilter : public Component {
    ENG_COMPONENT(MeshFilter)
public:
    std::shared_ptr<const Mesh> sharedMesh;
    // This filter's own editable copy of the mesh (made, and put in place, on the first call).
    std::shared_ptr<Mesh> mesh();
    void SetMesh(std::shared_ptr<Mesh> m);

    static void Reflect(Fields<MeshFilter>& f);

private:
    std::shared_ptr<Mesh> own_;
};

}  // namespace eng
