#pragma once
// An image under assets/sprites (PNG, JPEG, BMP or TGA), served by the asset loader under its
// file name: UI images and inline text sprites name it.
#include <memory>

#include <glm/vec2.hpp>

#include "engine/assets/Asset.h"

namespace eng {

class Texture;

class Sprite : public Asset {
public:
    std::shared_ptr<Texture> texture;
    glm::vec2 pivot{0.5f};        // of the image, 0..1 from the bottom-left
    float pixelsPerUnit = 100.f;  // image pixels to one world unit
};

}  // namespace eng
