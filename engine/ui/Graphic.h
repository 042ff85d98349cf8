#pragma once
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace eng {

class Canvas;
class Material;  // the renderer's
class RectTransform;

// Base of everything a canvas draws. Its rectangle is its object's RectTransform; a graphic with
// raycastTarget on is what the pointer hits.
class Graphic : public Component {
public:
    std::string_view TypeName() const override { return "Graphic"; }

    glm::vec4 color{1.f, 1.f, 1.f, 1.f};
    bool raycastTarget = true;
    // Address of the material to draw with; empty for the default UI material.
    std::string materialName;
    // The material instance in use when one was set at run time (a private copy, an effect);
    // empty means the one named above.
    std::shared_ptr<Material> material;

    static void Reflect(auto& f) {
        f.Add("color", &Graphic::color)
            .Add("raycastTarget", &Graphic::raycastTarget)
            .Add("material", &Graphic::materialName);
    }

    float alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }
    // The colour's alpha times the alpha of the canvas groups above the graphic.
    float EffectiveAlpha() const;

    RectTransform* rectTransform() const;
    // The nearest enabled canvas at or above the graphic's object.
    Canvas* canvas() const;

    // Refines a hit inside the rectangle (a point in the graphic's own space). The default takes
    // the whole rectangle.
    virtual bool IsRaycastLocationValid(glm::vec2 /*localPoint*/) const { return true; }

    void Awake() override;
};

}  // namespace eng
