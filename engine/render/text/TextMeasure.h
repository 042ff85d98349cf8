#pragma once
// Measures UI text without a window: the fonts the renderer draws with (found through
// fontconfig, read by SDL_ttf, which needs no video), or an estimate when none can be opened.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/UiDrawList.h"
#include "engine/render/text/TextLayout.h"

namespace eng {

class GlyphAtlas;

struct TextMeasurement {
    glm::vec2 size{0.f};
    std::vector<TextLineInfo> lines;
};

class TextMeasurer {
public:
    enum class Source { Fonts, Estimate };
    // Fonts falls back to the estimate, with one warning, when no font can be opened.
    explicit TextMeasurer(Source source = Source::Fonts);
    ~TextMeasurer();
    TextMeasurer(const TextMeasurer&) = delete;
    TextMeasurer& operator=(const TextMeasurer&) = delete;

    bool estimating() const { return !atlas_; }
    // The text laid out in its rectangle as the renderer would (wrapped at its width when it
    // wraps); the alignment and position of the rectangle do not matter.
    TextMeasurement Measure(const UiText& text);
    glm::vec2 MeasureSize(const UiText& text);

    // The process' measurer, made on first use. Main thread only.
    static TextMeasurer& Shared();

private:
    std::unique_ptr<GlyphAtlas> atlas_;
};

}  // namespace eng
