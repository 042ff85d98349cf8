/*
 * Gives UI components shortcuts to position and visibility that tolerate a missing object: without
 * a RectTransform a position reads as zero and a write does nothing.
 */
#pragma once
#include <glm/glm.hpp>

#include "engine/ui/RectTransform.h"
#include "game/framework/MonoBase.h"

namespace game {

// Base of the game's UI components.
class UIMonoBase : public MonoBase {
public:
    std::string_view TypeName() const override { return "UIMonoBase"; }
    eng::RectTransform* rectTrans() const { return dynamic_cast<eng::RectTransform*>(transform()); }
    glm::vec3 pos() const {
        auto* r = rectTrans();
        // z reads as 0, and setPos drops the z it is given.
        return r ? glm::vec3(r->anchoredPosition(), 0.f) : glm::vec3(0.f);
    }
    void setPos(const glm::vec3& p) {
        if (auto* r = rectTrans()) r->SetAnchoredPosition(glm::vec2(p.x, p.y));
    }
    void setActive(bool on) {
        if (gameObject()) gameObject()->SetActive(on);
    }
};

}  // namespace game
