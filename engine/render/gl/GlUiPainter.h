#pragma once
// Paints UI draw lists with GL: flat and textured quads, rich text from the shared glyph atlas,
// clip rectangles as scissors.
#include <vector>

#include "engine/render/UiDrawList.h"
#include "engine/render/text/TextLayout.h"

namespace eng {

struct GlShared;

class GlUiPainter final : public UiPainter {
public:
    explicit GlUiPainter(GlShared& shared) : shared_(shared) {}
    void Paint(const UiDrawList& list, int screenWidth, int screenHeight) override;
    glm::vec2 MeasureText(const UiText& text) override;

private:
    void SetClip(const UiClip& clip, int screenWidth, int screenHeight);
    GlShared& shared_;
    std::vector<GlyphQuad> glyphs_;
    bool clipOn_ = false;
    glm::ivec4 clipRect_{0};
};

}  // namespace eng
