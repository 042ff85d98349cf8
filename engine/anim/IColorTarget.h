#pragma once
#include <glm/glm.hpp>

namespace eng {

// Anything with a colour the tweens may change (UI images and texts, materials): colour and fade
// tweens reach it only through this, so the tween module needs to know none of them.
class IColorTarget {
public:
    virtual ~IColorTarget() = default;
    virtual glm::vec4 GetColor() const = 0;  // linear RGBA, 0..1
    virtual void SetColor(const glm::vec4& color) = 0;
};

}  // namespace eng
