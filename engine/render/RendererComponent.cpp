/*
 * Keeps a renderer's material list and, beside it, one flag per slot that says whether the slot
 * holds a private copy. The shared setters put in the caller's material and clear the flag. The
 * material() and materials() calls go through OwnCopy, which clones a slot once and then returns
 * the same clone.
 */
#include "engine/render/RendererComponent.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/render/Material.h"

namespace eng {

void RendererComponent::Reflect(Fields<RendererComponent>& f) {
    f.Add("materials", &RendererComponent::materials_);
}

void RendererComponent::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
    own_.assign(materials_.size(), false);
}

std::shared_ptr<Material> RendererComponent::sharedMaterial() const {
    return materials_.empty() ? nullptr : materials_.front();
}

void RendererComponent::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (materials_.empty()) materials_.resize(1);
    own_.resize(materials_.size(), false);
    materials_[0] = std::move(material);
    own_[0] = false;
}

std::shared_ptr<Material>& RendererComponent::OwnCopy(std::size_t slot) {
    // The reflected field exposes materials_ alone, so own_ can be shorter than the list; missing
    // flags start as false.
    own_.resize(materials_.size(), false);
    auto& m = materials_[slot];
    if (!own_[slot]) {
        auto copy = m ? std::make_shared<Material>(*m) : std::make_shared<Material>();
        copy->name = (m ? m->name : std::string("Default")) + " (Instance)";
        m = std::move(copy);
        own_[slot] = true;
    }
    return m;
}

std::shared_ptr<Material> RendererComponent::material() {
    if (materials_.empty()) materials_.resize(1);
    return OwnCopy(0);
}

const std::vector<std::shared_ptr<Material>>& RendererComponent::materials() {
    for (std::size_t i = 0; i < materials_.size(); ++i) OwnCopy(i);
    return materials_;
}

bool RendererComponent::HasOwnMaterial(int slot) const {
    // A slot past the end of own_ has not been copied yet.
    return slot >= 0 && static_cast<std::size_t>(slot) < own_.size() && own_[static_cast<std::size_t>(slot)];
}

}  // namespace eng
