#pragma once
// Base of the components that draw something with materials (meshes, particles). Materials are
// shared by default; material()/materials() give this renderer its own copies on first use, so
// a change through them touches no other object.
#include <memory>
#include <vector>

#include "engine/core/Component.h"

namespace eng {

class Material;
template <class T>
class Fields;

class RendererComponent : public Component {
public:
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    std::shared_ptr<Material> sharedMaterial() const;  // the first, or null
    void SetSharedMaterial(std::shared_ptr<Material> material);

    // This renderer's own copy of its first material (made, and put in place, on the first call).
    std::shared_ptr<Material> material();
    // Own copies of every material.
    const std::vector<std::shared_ptr<Material>>& materials();
    bool HasOwnMaterial(int slot) const;

    static void Reflect(Fields<RendererComponent>& f);

protected:
    std::vector<std::shared_ptr<Material>> materials_;

private:
    std::shared_ptr<Material>& OwnCopy(std::size_t slot);
    std::vector<bool> own_;
};

}  // namespace eng
