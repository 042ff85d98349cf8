/*
 * Holds an object's mesh and swaps in a private copy when an editable one is asked for.
 */
#include "engine/render/MeshFilter.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/render/Mesh.h"

namespace eng {

ENG_REGISTER_COMPONENT(MeshFilter);

void MeshFilter::Reflect(Fields<MeshFilter>& f) {
    f.Add("mesh", &MeshFilter::sharedMesh);
}

std::shared_ptr<Mesh> MeshFilter::mesh() {
    // SetMesh leaves both pointers equal, so its mesh, unless null, comes back uncopied.
    if (!own_ || own_ != sharedMesh) {
        own_ = sharedMesh ? std::make_shared<Mesh>(*sharedMesh) : std::make_shared<Mesh>();
        sharedMesh = own_;
    }
    return own_;
}

void MeshFilter::SetMesh(std::shared_ptr<Mesh> m) {
    own_ = m;
    sharedMesh = std::move(m);
}

}  // namespace eng
