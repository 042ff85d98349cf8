#pragma once
#include <memory>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"

namespace eng {

class Texture;

// A sprite (by name or address), tinted by the graphic's colour; a filled image shows only the
// fill amount of it (bars, timers). As a layout element it asks for its sprite's size in pixels.
class Image : public Graphic, public ILayoutElement {
    ENG_COMPONENT(Image)
public:
    enum class Type { Simple = 0, Sliced = 1, Filled = 2 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };

    std::string sprite;  // empty: a plain coloured rectangle
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    bool preserveAspect = false;
    // The sprite's pixels once resolved (or set directly); none while unknown.
    std::shared_ptr<const Texture> texture;

    static void Reflect(auto& f) {
        f.template Base<Graphic>();
        f.Add("sprite", &Image::sprite)
            // "type" names the component in a prefab, so the image type goes by another key.
            .Add("imageType", &Image::type)
            .Add("fillMethod", &Image::fillMethod)
            .Add("fillAmount", &Image::fillAmount_)
            .Add("preserveAspect", &Image::preserveAspect);
    }

    float fillAmount() const { return fillAmount_; }
    // Kept within 0..1.
    void SetFillAmount(float v);

    void Awake() override;

    float minWidth() override { return 0.f; }
    float preferredWidth() override;  // 0 without a texture
    float minHeight() override { return 0.f; }
    float preferredHeight() override;

private:
    float fillAmount_ = 1.f;
};

}  // namespace eng
