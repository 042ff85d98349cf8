/*
 * Turns a UiText into positioned glyph and sprite quads, or just its size and line list. Measure
 * decodes the spans into items, breaks them into lines and sums the heights; EmitQuads and
 * ReportLines then read what it left in work(), so they must follow it on the same thread. The
 * glyph source is a template argument: one rasterises, one reads only advances, one estimates
 * without fonts, and all share the same breaking rules. Only the rasterising source can be
 * invalidated midway, which LayoutText answers by measuring again.
 */
#include "engine/render/text/TextLayout.h"

#include <algorithm>

#include "engine/render/text/GlyphAtlas.h"

namespace eng {

// Needs i < s.size() and always moves i forward, so a decoding loop ends even on broken bytes.
// Example: E4 B8 AD gives 4, then 4 << 6 | 0x38 = 0x138, then 0x138 << 6 | 0x2D = 0x4E2D.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    int extra = 0;
    char32_t cp = 0;
    if (c < 0x80) {
        ++i;
        return c;
    } else if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    // A sequence cut off by the end of the text swallows the rest as one replacement character.
    if (i + static_cast<std::size_t>(extra) >= s.size()) {
        i = s.size();
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char n = b(i + static_cast<std::size_t>(k));
        if ((n & 0xC0) != 0x80) {
            // Stops on the offending byte, not past it, so that it is decoded next: E4 41 42 gives
            // U+FFFD, then A and B.
            i += static_cast<std::size_t>(k);
            return 0xFFFD;
        }
        cp = (cp << 6) | (n & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    // Overlong forms, surrogates and values past Unicode are not characters.
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // kMin is indexed by the number of extra bytes: C0 80 decodes to 0, below 0x80, and is
    // refused.
    if (cp < kMin[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0xFFFD;
    return cp;
}

bool IsWideCharacter(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) ||  // Hangul jamo
           (c >= 0x2E80 && c <= 0xA4CF) ||  // radicals, CJK punctuation, kana, ideographs, Yi
           (c >= 0xAC00 && c <= 0xD7A3) ||  // Hangul syllables
           (c >= 0xF900 && c <= 0xFAFF) ||  // compatibility ideographs
           (c >= 0xFE30 && c <= 0xFE4F) ||  // CJK compatibility forms
           (c >= 0xFF00 && c <= 0xFF60) ||  // full-width forms
           (c >= 0xFFE0 && c <= 0xFFE6) ||
           (c >= 0x20000 && c <= 0x3FFFD);  // ideographs of the supplementary planes
}

namespace {

// One character, line break or sprite. The glyph is a copy because the atlas may clear its own
// entries while the layout is under way.
struct Item {
    GlyphInfo glyph;
    float advance = 0.f;
    float scale = 1.f;
    float x = 0.f;
    int span = 0;
    int ch = 0;  // index of the item's character among the text's code points
    bool space = false;
    bool newline = false;
    bool sprite = false;
};

struct SpanMetrics {
    FontMetrics m;  // scaled to the span's size
    float size = 0.f;
};

struct Line {
    std::size_t first = 0, last = 0;  // items [first, last)
    float width = 0.f;
    float ascent = 0.f, descent = 0.f, height = 0.f;
};

// The last layout's working state, kept for the quads that follow it.
struct Work {
    std::vector<Item> items;
    std::vector<SpanMetrics> spans;
    std::vector<Line> lines;
    int chars = 0;
    float total = 0.f;
};

// Reusing one object per thread keeps the vectors' capacity between layouts; each Measure
// overwrites the previous result.
Work& work() {
    thread_local Work w;
    return w;
}

// Glyphs as drawn: rasterised into the atlas.
struct AtlasGlyphs {
    GlyphAtlas& atlas;
    GlyphInfo Glyph(char32_t cp, int q, bool bold) {
        const GlyphInfo* g = atlas.Glyph(cp, q, bold);
        // No glyph becomes an empty one: no advance, no quad.
        return g ? *g : GlyphInfo{};
    }
    FontMetrics Metrics(int q) { return atlas.Metrics(q); }
    std::uint64_t generation() const { return atlas.generation(); }
};

// Advances from the atlas' faces, nothing rasterised (so the atlas is never cleared).
struct AtlasAdvances {
    GlyphAtlas& atlas;
    GlyphInfo Glyph(char32_t cp, int q, bool bold) {
        GlyphInfo g;
        g.advance = atlas.Advance(cp, q, bold);
        return g;
    }
    FontMetrics Metrics(int q) { return atlas.Metrics(q); }
    std::uint64_t generation() const { return 0; }
};

// Works from the size alone: at 20 a wide character takes 20 and any other 11.
struct EstimatedGlyphs {
    GlyphInfo Glyph(char32_t cp, int q, bool) {
        GlyphInfo g;
        g.advance = static_cast<float>(q) * (IsWideCharacter(cp) ? 1.f : 0.55f);
        return g;
    }
    FontMetrics Metrics(int q) {
        const float px = static_cast<float>(q);
        return {px * 0.8f, px * 0.2f, px * 1.2f};
    }
    std::uint64_t generation() const { return 0; }
};

// Breaks the text into lines and measures them into work(). False when the glyph source was
// cleared on the way (the glyphs met before are stale).
template <class Source>
bool Measure(Source& src, const UiText& text, TextLayoutResult& result) {
    const std::uint64_t generation = src.generation();
    Work& w = work();
    std::vector<Item>& items = w.items;
    std::vector<SpanMetrics>& spans = w.spans;
    std::vector<Line>& lines = w.lines;
    items.clear();
    spans.clear();
    lines.clear();

    int ch = 0;
    for (std::size_t s = 0; s < text.spans.size(); ++s) {
        const UiSpan& span = text.spans[s];
        const float size = span.size > 0.f ? span.size : text.fontSize;
        const int q = GlyphAtlas::QuantiseSize(size);
        // Glyphs come at the rounded size, so everything measured is scaled back: 100 asks for 104
        // and multiplies by 100 / 104.
        const float scale = size / static_cast<float>(q);
        FontMetrics m = src.Metrics(q);
        m.ascent *= scale;
        m.descent *= scale;
        m.lineHeight *= scale;
        // Pushed for sprite spans too, since items index this list by span number.
        spans.push_back({m, size});
        if (span.sprite) {
            Item it;
            it.sprite = true;
            it.span = static_cast<int>(s);
            // A sprite uses up no character index; it shares that of the next character.
            it.ch = ch;
            it.advance = size * std::max(span.spriteAspect, 0.f);
            items.push_back(it);
            continue;
        }
        for (std::size_t i = 0; i < span.text.size();) {
            const char32_t cp = NextCodePoint(span.text, i);
            // A carriage return is counted here before being dropped, so indices still match the
            // text's code points.
            const int at = ch++;
            if (cp == U'\r') continue;
            Item it;
            it.span = static_cast<int>(s);
            it.ch = at;
            it.scale = scale;
            if (cp == U'\n') {
                it.newline = true;
            } else {
                it.glyph = src.Glyph(cp, q, span.bold);
                it.advance = it.glyph.advance * scale;
                it.space = cp == U' ' || cp == U'\t' || cp == 0x3000;
            }
            items.push_back(it);
        }
    }
    w.chars = ch;

    // Break into lines.
    const float maxWidth = text.max.x - text.min.x;
    const bool wrap = text.wrap && maxWidth > 0.f;
    std::size_t start = 0;
    std::size_t lastSpace = SIZE_MAX;
    float pen = 0.f;
    // Ends the line before item end and starts the next at item next; what lies between, a space
    // or newline, belongs to no line.
    auto close = [&](std::size_t end, std::size_t next) {
        lines.push_back({start, end});
        start = next;
        lastSpace = SIZE_MAX;
        pen = 0.f;
    };
    for (std::size_t i = 0; i < items.size(); ++i) {
        Item& it = items[i];
        if (it.newline) {
            close(i, i + 1);
            continue;
        }
        // Spaces may hang over the edge, and i > start keeps an item wider than the box from
        // leaving an empty line before it. With width 10 and items of 3, "ab cd" overflows at c (9
        // + 3): the line closes as items 0 to 1, the space is dropped and c starts the next.
        if (wrap && !it.space && i > start && pen + it.advance > maxWidth) {
            if (lastSpace != SIZE_MAX && lastSpace >= start) {
                const std::size_t from = lastSpace + 1;
                close(lastSpace, from);
                for (std::size_t k = from; k < i; ++k) pen += items[k].advance;
            } else {
                // No space to break at, as in CJK text or one long word: break right before this
                // item.
                close(i, i);
            }
        }
        if (it.space) lastSpace = i;
        pen += it.advance;
    }
    // Runs even for empty text or after a final newline, so there is at least one line.
    lines.push_back({start, items.size()});

    // Measure each line.
    const SpanMetrics fallback = [&] {
        const int q = GlyphAtlas::QuantiseSize(text.fontSize);
        const float scale = text.fontSize / static_cast<float>(q);
        FontMetrics m = src.Metrics(q);
        return SpanMetrics{{m.ascent * scale, m.descent * scale, m.lineHeight * scale}, text.fontSize};
    }();
    float total = 0.f, widest = 0.f;
    for (Line& l : lines) {
        float x = 0.f, inked = 0.f;
        for (std::size_t k = l.first; k < l.last; ++k) {
            Item& it = items[k];
            it.x = x;
            x += it.advance;
            if (!it.space) inked = x;  // trailing spaces do not count
            const SpanMetrics& sm = spans[static_cast<std::size_t>(it.span)];
            l.ascent = std::max(l.ascent, sm.m.ascent);
            l.descent = std::max(l.descent, sm.m.descent);
            l.height = std::max(l.height, sm.m.lineHeight);
        }
        // A line without items takes its height from the text's own font size.
        if (l.height == 0.f) {
            l.ascent = fallback.m.ascent;
            l.descent = fallback.m.descent;
            l.height = fallback.m.lineHeight;
        }
        l.width = inked;
        widest = std::max(widest, l.width);
        total += l.height * text.lineSpacing;
    }
    w.total = total;
    result.size = {widest, total};
    result.lines = static_cast<int>(lines.size());
    return src.generation() == generation;
}

void ReportLines(const UiText& text, std::vector<TextLineInfo>& out) {
    const Work& w = work();
    out.clear();
    out.reserve(w.lines.size());
    auto charAt = [&](std::size_t item) { return item < w.items.size() ? w.items[item].ch : w.chars; };
    for (std::size_t i = 0; i < w.lines.size(); ++i) {
        const Line& l = w.lines[i];
        const int first = charAt(l.first);
        const int next = i + 1 < w.lines.size() ? charAt(w.lines[i + 1].first) : w.chars;
        // The count runs to the next line's first character, so it includes the space or newline
        // dropped at the break: "ab cd" split at its space gives 0 with 3, then 3 with 2.
        out.push_back({first, next - first, l.width, l.height * text.lineSpacing});
    }
}

template <class Source>
TextLayoutResult MeasureWith(Source& src, const UiText& text, std::vector<TextLineInfo>* lines) {
    TextLayoutResult r;
    // The result can be ignored: both sources used here report a constant generation.
    Measure(src, text, r);
    if (lines) ReportLines(text, *lines);
    return r;
}

void EmitQuads(GlyphAtlas& atlas, const UiText& text, std::vector<GlyphQuad>& out) {
    const Work& w = work();
    const float total = w.total;
    // y grows upwards, so Start rests the block on min.y and End hangs it from max.y. Centred
    // between 0 and 100 with a total of 40, top is 70 and the last line ends at 30.
    float top = text.vertical == UiAlign::End     ? text.max.y
                : text.vertical == UiAlign::Start ? text.min.y + total
                                                  : (text.min.y + text.max.y + total) * 0.5f;
    const glm::vec2 atlasSize(static_cast<float>(atlas.width()), static_cast<float>(atlas.height()));
    for (const Line& l : w.lines) {
        const float baseline = top - l.ascent;
        const float left = text.horizontal == UiAlign::Start ? text.min.x
                           : text.horizontal == UiAlign::End ? text.max.x - l.width
                                                             : (text.min.x + text.max.x - l.width) * 0.5f;
        for (std::size_t k = l.first; k < l.last; ++k) {
            const Item& it = w.items[k];
            const UiSpan& span = text.spans[static_cast<std::size_t>(it.span)];
            const SpanMetrics& sm = w.spans[static_cast<std::size_t>(it.span)];
            GlyphQuad g;
            g.color = span.color;
            if (it.sprite) {
                const float h = sm.size;
                const float bottom = baseline - sm.m.descent * 0.5f;
                g.min = {left + it.x, bottom};
                g.max = {left + it.x + it.advance, bottom + h};
                g.uvMin = {0.f, 1.f};  // textures keep their bottom row first
                g.uvMax = {1.f, 0.f};
                g.sprite = span.sprite;
                out.push_back(g);
                continue;
            }
            // Blanks have an advance but no texels.
            if (it.glyph.size.x <= 0) continue;
            const float x0 = left + it.x + it.glyph.offset.x * it.scale;
            const float y1 = baseline + it.glyph.offset.y * it.scale;
            g.min = {x0, y1 - static_cast<float>(it.glyph.size.y) * it.scale};
            g.max = {x0 + static_cast<float>(it.glyph.size.x) * it.scale, y1};
            g.uvMin = glm::vec2(it.glyph.atlasPos) / atlasSize;
            g.uvMax = glm::vec2(it.glyph.atlasPos + it.glyph.size) / atlasSize;
            g.face = it.glyph.face;
            out.push_back(g);
        }
        top -= l.height * text.lineSpacing;
    }
}

}  // namespace

// Quads are appended, so the caller clears out beforehand. If the atlas is cleared during both
// passes, only the size is returned, without quads, as their atlas positions would be stale.
TextLayoutResult LayoutText(GlyphAtlas& atlas, const UiText& text, std::vector<GlyphQuad>* out) {
    TextLayoutResult r;
    AtlasGlyphs src{atlas};
    // When the atlas is cleared under us, the glyphs met before that point are gone: go again.
    const bool fresh = Measure(src, text, r) || Measure(src, text, r);
    if (out && fresh) EmitQuads(atlas, text, *out);
    return r;
}

TextLayoutResult MeasureTextLayout(GlyphAtlas& atlas, const UiText& text, std::vector<TextLineInfo>* lines) {
    AtlasAdvances src{atlas};
    return MeasureWith(src, text, lines);
}

TextLayoutResult EstimateTextLayout(const UiText& text, std::vector<TextLineInfo>* lines) {
    EstimatedGlyphs src;
    return MeasureWith(src, text, lines);
}

}  // namespace eng
