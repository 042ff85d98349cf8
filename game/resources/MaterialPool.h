#pragma once
#include <memory>

#include "engine/render/Material.h"
#include "game/resources/IObjectPool.h"

namespace game {

// A pooled material slot for the UI image effects. A fresh record carries no material; its
// user assigns one, and the record keeps it across returns.
class MaterialPool : public IObjectPool {
public:
    std::shared_ptr<eng::Material> Material;
    void OnSpawn() override {}
};

}  // namespace game
