#pragma once
// Packing several textures into one (so that parts drawn with different textures can be drawn
// as one mesh).
#include <memory>
#include <vector>

namespace eng {

class Texture;

// Part of an atlas in normalised coordinates: (x, y) is the lower-left corner, 0..1.
struct AtlasRect {
    float x = 0.f;
    float y = 0.f;
    float width = 0.f;
    float height = 0.f;
    friend bool operator==(const AtlasRect&, const AtlasRect&) = default;
};

// Makes `atlas` a maxSize × maxSize image holding the textures side by side, `padding` pixels
// apart, and returns one rectangle per input, in input order. A texture given twice is packed
// once; a null one counts as plain white. When the textures do not fit at their own size they
// are all scaled down by the same factor until they do. Empty (logged) when maxSize is below 1
// or nothing fits even at one pixel each.
std::vector<AtlasRect> PackTextures(Texture& atlas,
                                    const std::vector<std::shared_ptr<const Texture>>& textures, int padding,
                                    int maxSize);

}  // namespace eng
