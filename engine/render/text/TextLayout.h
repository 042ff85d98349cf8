#pragma once
// Lays rich text out into glyph quads: spans of their own colour, size and weight, inline
// sprites, line breaks at '\n' and, when wrapping, at spaces (or between any two characters of
// a word too long for the line, which is how Chinese text breaks).
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/UiDrawList.h"

namespace eng {

class GlyphAtlas;
class Texture;

struct GlyphQuad {
    glm::vec2 min{0.f};  // pixels, y up
    glm::vec2 max{0.f};
    glm::vec2 uvMin{0.f};  // uvMin at (min.x, max.y): the atlas keeps rows from the top
    glm::vec2 uvMax{0.f};
    glm::vec4 color{1.f};
    const Texture* sprite = nullptr;  // null: a glyph of the atlas
    int face = -1;
};

struct TextLayoutResult {
    glm::vec2 size{0.f};  // of the laid-out text
    int lines = 0;
};

// Appends the quads of `text` to `out` (pass null to measure only). Redoes the layout by itself
// when the atlas had to be cleared on the way.
TextLayoutResult LayoutText(GlyphAtlas& atlas, const UiText& text, std::vector<GlyphQuad>* out);

// The next code point of UTF-8 text at `i` (advanced past it); U+FFFD for a bad sequence.
char32_t NextCodePoint(std::string_view s, std::size_t& i);

}  // namespace eng
