#pragma once
#include <string>

#include "engine/ui/Graphic.h"

namespace eng {

// A sprite (by name or address), tinted by the graphic's colour; a filled image shows only the
// fill amount of it (bars, timers).
class Image : public Graphic {
    ENG_COMPONENT(Image)
public:
    enum class Type { Simple = 0, Sliced = 1, Filled = 2 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };

    std::string sprite;  // empty: a plain coloured rectangle
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    bool preserveAspect = false;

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

private:
    float fillAmount_ = 1.f;
};

}  // namespace eng
