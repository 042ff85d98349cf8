#include "engine/render/text/TextMeasure.h"

#include "engine/core/Log.h"
#include "engine/render/text/FontFinder.h"
#include "engine/render/text/GlyphAtlas.h"

namespace eng {

TextMeasurer::TextMeasurer(Source source) {
    if (source == Source::Estimate) return;
    // Without any font, one warning here rather than the atlas' complaints about each face.
    FontFile any;
    if (FindFont("sans-serif", any)) {
        // Measuring rasterises nothing: the smallest atlas will do.
        atlas_ = std::make_unique<GlyphAtlas>(64);
        if (!atlas_->hasFonts()) atlas_.reset();
    }
    if (!atlas_) Log::Warning("Text: no font to measure text with; sizes are estimated from the font size");
}

TextMeasurer::~TextMeasurer() = default;

TextMeasurement TextMeasurer::Measure(const UiText& text) {
    TextMeasurement m;
    m.size =
        atlas_ ? MeasureTextLayout(*atlas_, text, &m.lines).size : EstimateTextLayout(text, &m.lines).size;
    return m;
}

glm::vec2 TextMeasurer::MeasureSize(const UiText& text) {
    return atlas_ ? MeasureTextLayout(*atlas_, text, nullptr).size : EstimateTextLayout(text, nullptr).size;
}

TextMeasurer& TextMeasurer::Shared() {
    static TextMeasurer shared;
    return shared;
}

}  // namespace eng
