/*
 * Keeps an image's fill amount in range and reports its texture's pixel size as the preferred
 * size.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/render/Texture.h"

namespace eng {

ENG_REGISTER_COMPONENT(Image);

void Image::SetFillAmount(float v) {
    // std::clamp would let a NaN through, so it becomes 0 first.
    fillAmount_ = std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f);
}

float Image::preferredWidth() {
    return texture ? static_cast<float>(texture->width()) : 0.f;
}

float Image::preferredHeight() {
    return texture ? static_cast<float>(texture->height()) : 0.f;
}

void Image::Awake() {
    Graphic::Awake();
    // Reflection binds fillAmount_ directly, past the setter, so the stored value is clamped here.
    SetFillAmount(fillAmount_);
}

}  // namespace eng
