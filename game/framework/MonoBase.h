#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/resources/IObjectPool.h"

namespace game {

// Base of the game's scene components.
class MonoBase : public eng::Component, public IObjectPool {
public:
    std::string_view TypeName() const override { return "MonoBase"; }
    // Whether the object is active by itself; setting it (de)activates the object.
    virtual bool visible() const { return gameObject() && gameObject()->activeSelf(); }
    virtual void setVisible(bool v) {
        if (gameObject()) gameObject()->SetActive(v);
    }
    // Called by the pools when they hand the object out.
    void OnSpawn() override {}
};

}  // namespace game
