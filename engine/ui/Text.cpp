/*
 * Turns the label's text into styled runs and measures them. runs() parses only when the text or a
 * setting it depends on has changed, and the label's own measurements start from that cached list.
 * MeasureRuns scales sizes and width up to screen pixels, asks the shared measurer and scales the
 * answer back to canvas units. Preferred sizes and the visible character count are read from that
 * result.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace eng {

ENG_REGISTER_COMPONENT(Text);

// Accepts a name or a number and leaves out untouched on failure. A name's index is cast straight
// to the enum, so the table must keep the enum's order.
bool ReadField(const JsonRef& v, Text::Alignment& out, PrefabContext&) {
    static const std::array<const char*, 9> kNames{"UpperLeft",  "UpperCenter",  "UpperRight",
                                                   "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                   "LowerLeft",  "LowerCenter",  "LowerRight"};
    if (v.IsString()) {
        const std::string s = v.String();
        for (std::size_t i = 0; i < kNames.size(); ++i)
            if (s == kNames[i]) {
                out = static_cast<Text::Alignment>(i);
                return true;
            }
        return false;
    }
    if (!v.IsNumber()) return false;
    const int i = v.Int();
    if (i < 0 || i > 8) return false;
    out = static_cast<Text::Alignment>(i);
    return true;
}

namespace {
// The same reading for any enum whose values count up from 0 in the order of names; numbers from N
// upwards are refused.
template <class E, std::size_t N>
bool ReadNamed(const JsonRef& v, E& out, const std::array<const char*, N>& names) {
    if (v.IsString()) {
        const std::string s = v.String();
        for (std::size_t i = 0; i < names.size(); ++i)
            if (s == names[i]) {
                out = static_cast<E>(i);
                return true;
            }
        return false;
    }
    if (!v.IsNumber()) return false;
    const int i = v.Int();
    if (i < 0 || i >= static_cast<int>(N)) return false;
    out = static_cast<E>(i);
    return true;
}
}  // namespace

bool ReadField(const JsonRef& v, Text::HorizontalWrapMode& out, PrefabContext&) {
    return ReadNamed(v, out, std::array<const char*, 2>{"Wrap", "Overflow"});
}

bool ReadField(const JsonRef& v, Text::VerticalWrapMode& out, PrefabContext&) {
    return ReadNamed(v, out, std::array<const char*, 2>{"Truncate", "Overflow"});
}

void Text::SetText(std::string text) {
    // Setting the same text again keeps the parsed runs.
    if (text == text_) return;
    text_ = std::move(text);
    dirty_ = true;
}

const std::vector<TextRun>& Text::runs() {
    TextStyle base;
    base.size = static_cast<float>(fontSize);
    base.color = color;
    // Size, colour and the rich text switch are public fields that change without a call, so they
    // are compared with what the last parse used. Only the text has a dirty flag.
    if (dirty_ || !(base == parsedWith_) || richText != parsedRich_) {
        if (richText) {
            ParseRichText(text_, base, runs_);
        } else {
            runs_.clear();
            // Empty text gives an empty list rather than one blank run.
            if (!text_.empty()) runs_.push_back({text_, {}, base});
        }
        parsedWith_ = base;
        parsedRich_ = richText;
        dirty_ = false;
    }
    // The reference is to the cached list, whose contents are replaced at the next parse.
    return runs_;
}

std::string Text::plainText() {
    return PlainText(runs());
}

namespace {
// Screen pixels per canvas unit: text is measured at the size it is drawn at, since glyph sizes
// are rounded to steps and do not scale exactly.
float PixelsPerUnit(const Text& t) {
    const Canvas* c = t.canvas();
    const float s = c ? c->scaleFactor() : 1.f;
    // A zero, tiny or non-finite scale becomes 1, which also protects the divisions in Scaled.
    return std::isfinite(s) && s > 1e-4f ? s : 1.f;
}

void AddRuns(const std::vector<TextRun>& runs, float scale, UiText& out) {
    for (const TextRun& r : runs) {
        UiSpan span;
        span.color = r.style.color;
        // Each run carries its own size, so it needs the scale as well as the text's base size.
        span.size = r.style.size * scale;
        span.bold = r.style.bold;
        if (r.isSprite()) {
            // Only the sprite's place in the line matters here: a square of the line's size.
            span.sprite = Texture::White().get();
            span.spriteAspect = 1.f;
        } else {
            span.text = r.text;
        }
        out.spans.push_back(std::move(span));
    }
}

// Undoes the scale on the total and on each line: at scale 2 a 14-unit font is measured at 28
// pixels, and a width of 90 pixels comes back as 45 units. Character counts stay as they are.
TextMeasurement Scaled(TextMeasurement m, float scale) {
    m.size /= scale;
    for (TextLineInfo& l : m.lines) {
        l.width /= scale;
        l.height /= scale;
    }
    return m;
}
}  // namespace

TextMeasurement Text::Measure(float width) {
    return MeasureRuns(runs(), width);
}

TextMeasurement Text::Measure(std::string_view str, float width, bool parseRichText) {
    TextStyle base;
    base.size = static_cast<float>(fontSize);
    base.color = color;
    // A local list, so measuring another string leaves the label's cached runs alone.
    std::vector<TextRun> parsed;
    if (parseRichText)
        ParseRichText(str, base, parsed);
    else if (!str.empty())
        parsed.push_back({std::string(str), {}, base});
    return MeasureRuns(parsed, width);
}

TextMeasurement Text::MeasureRuns(const std::vector<TextRun>& runs, float width) {
    const float scale = PixelsPerUnit(*this);
    UiText t;
    t.fontSize = static_cast<float>(fontSize) * scale;
    t.lineSpacing = lineSpacing;
    // A width of 0 or less turns wrapping off; preferredWidth passes 0 to get the unbroken width.
    t.wrap = horizontalOverflow == HorizontalWrapMode::Wrap && width > 0.f;
    t.max = {std::max(width, 0.f) * scale, 0.f};
    AddRuns(runs, scale, t);
    return Scaled(TextMeasurer::Shared().Measure(t), scale);
}

float Text::preferredWidth() {
    return Measure(0.f).size.x;
}

float Text::preferredHeight() {
    RectTransform* r = rectTransform();
    // Without a rectangle the width is 0, so the height is that of the unwrapped text.
    return Measure(r ? r->rect().width : 0.f).size.y;
}

int Text::characterCountVisible() {
    RectTransform* r = rectTransform();
    const Rect box = r ? r->rect() : Rect{};
    const TextMeasurement m = Measure(box.width);
    int count = 0;
    float bottom = 0.f;
    for (const TextLineInfo& l : m.lines) {
        bottom += l.height;
        // A hair of slack: a rectangle sized to the text must show all of it.
        if (verticalOverflow == VerticalWrapMode::Truncate && bottom > box.height + 1e-3f) break;
        count += l.charCount;
    }
    return count;
}

}  // namespace eng
