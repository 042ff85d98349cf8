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

// One laid-out line. Characters are the code points of the spans' texts (sprites are none); the
// space or line break that ended a line counts to that line.
struct TextLineInfo {
    int firstChar = 0;
    int charCount = 0;
    float width = 0.f;   // trailing spaces left out
    float height = 0.f;  // line height times the block's line spacing
};

// Appends the quads of `text` to `out` (pass null to measure only). Redoes the layout by itself
// when the atlas had to be cleared on the way.
TextLayoutResult LayoutText(GlyphAtlas& atlas, const UiText& text, std::vector<GlyphQuad>* out);

// The same layout for measuring only: glyph advances from the atlas' faces, nothing rasterised.
// `lines` (optional) receives each line.
TextLayoutResult MeasureTextLayout(GlyphAtlas& atlas, const UiText& text, std::vector<TextLineInfo>* lines);

// The layout with estimated glyphs, for when no font can be opened: 0.55 × the size per
// character, 1 × the size per CJK (wide) character, lines 1.2 × the size high.
TextLayoutResult EstimateTextLayout(const UiText& text, std::vector<TextLineInfo>* lines);

// Characters that take a full em: CJK ideographs and punctuation, kana, Hangul, full-width forms.
bool IsWideCharacter(char32_t codepoint);

// The next code point of UTF-8 text at `i` (advanced past it); U+FFFD for a bad sequence.
char32_t NextCodePoint(std::string_view s, std::size_t& i);

}  // namespace eng
