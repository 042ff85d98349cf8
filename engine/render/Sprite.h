#pragma once
// An image under assets/sprites (PNG, JPEG, BMP or TGA), served by the asset loader under its
// file name: UI images and inline text sprites name it.
#include <memory>

#include "engine/assets/Asset.h"

namespace eng {

class Texture;

class Sprite : public Asset {
public:
    std::shared_ptr<Texture> texture;
};

}  // namespace eng
