/*
 * Rasterises glyphs with SDL_ttf on first use, crops each to its inked pixels and packs them in
 * shelves into one square coverage image. Glyph looks in the cache, picks a face, asks Place for
 * room and, when there is none, calls Reset and tries once more. Each write to the image widens
 * the dirty rectangle, which stays until MarkUploaded clears it. Advance answers from the same
 * faces without touching the image, so it never causes a Reset.
 */
#include "engine/render/text/GlyphAtlas.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/render/text/FontFinder.h"

namespace eng {

namespace {
constexpr int kPadding = 2;  // texels between glyphs, so that filtering never bleeds
constexpr int kFaces = 2;

std::string Hex(char32_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
    return buf;
}
}  // namespace

// Each font handle carries one current size and style, shared by everyone who asks for it. A
// pointer from At is therefore good for the requested size only until the next At call on the same
// face.
struct GlyphAtlas::Faces {
    TTF_Font* font[kFaces] = {nullptr, nullptr};
    std::string path[kFaces];
    int currentSize[kFaces] = {0, 0};
    int currentStyle[kFaces] = {-1, -1};
    bool ttfInit = false;

    ~Faces() {
        // Fonts must be closed before TTF_Quit, which runs only if TTF_Init succeeded.
        for (TTF_Font*& f : font)
            if (f) {
                TTF_CloseFont(f);
                f = nullptr;
            }
        if (ttfInit) TTF_Quit();
    }

    // Sets the size and style only when they change: each change flushes SDL_ttf's own cache.
    TTF_Font* At(int face, int px, bool bold) {
        TTF_Font* f = font[face];
        if (!f) return nullptr;
        if (currentSize[face] != px) {
            TTF_SetFontSize(f, px);
            currentSize[face] = px;
        }
        const int style = bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL;
        if (currentStyle[face] != style) {
            TTF_SetFontStyle(f, style);
            currentStyle[face] = style;
        }
        return f;
    }
};

GlyphAtlas::GlyphAtlas(int size) : size_(std::max(size, 64)), faces_(std::make_unique<Faces>()) {
    pixels_.assign(static_cast<std::size_t>(size_) * static_cast<std::size_t>(size_), 0);
    // On failure both fonts stay null; metrics and advances then come from fixed fractions of the
    // size, and characters become boxes.
    if (TTF_Init() != 0) {
        Log::Error(std::string("Text: cannot start SDL_ttf: ") + TTF_GetError());
        return;
    }
    faces_->ttfInit = true;
    const char* patterns[kFaces] = {"sans-serif", "sans-serif:lang=zh-cn"};
    for (int i = 0; i < kFaces; ++i) {
        FontFile file;
        if (!FindFont(patterns[i], file)) {
            Log::Warning(std::string("Text: fontconfig finds no font for \"") + patterns[i] + "\"");
            continue;
        }
        if (i == 1 && file.path == faces_->path[0] && file.index == 0) continue;  // no CJK face installed
        TTF_Font* f = TTF_OpenFontIndex(file.path.c_str(), 32, file.index);
        if (!f) {
            Log::Warning("Text: cannot open the font " + file.path + ": " + TTF_GetError());
            continue;
        }
        TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
        faces_->font[i] = f;
        faces_->path[i] = file.path;
        faces_->currentSize[i] = 32;
        faces_->currentStyle[i] = TTF_STYLE_NORMAL;
    }
    if (!faces_->font[1]) Log::Warning("Text: no CJK font found; Chinese text shows as boxes");
}

GlyphAtlas::~GlyphAtlas() = default;

bool GlyphAtlas::hasFonts() const {
    return faces_->font[0] || faces_->font[1];
}

const std::string& GlyphAtlas::facePath(int face) const {
    static const std::string none;
    return face >= 0 && face < kFaces ? faces_->path[face] : none;
}

// Steps widen with size: whole pixels to 24, then multiples of 2, 4 and 8. So 25 gives 26, 50
// gives 52 and 100 gives (100 + 4) / 8 * 8 = 104, which the caller scales back by 100 / 104.
int GlyphAtlas::QuantiseSize(float pixels) {
    int px = static_cast<int>(std::lround(std::clamp(pixels, 6.f, 200.f)));
    if (px > 96) return (px + 4) / 8 * 8;
    if (px > 48) return (px + 2) / 4 * 4;
    if (px > 24) return (px + 1) / 2 * 2;
    return px;
}

// Uses the first open face in regular style, whatever face or weight the text ends up with.
// SDL_ttf gives the descent as a negative number, hence the sign change.
FontMetrics GlyphAtlas::Metrics(int px) {
    FontMetrics m;
    for (int i = 0; i < kFaces; ++i)
        if (TTF_Font* f = faces_->At(i, px, false)) {
            m.ascent = static_cast<float>(TTF_FontAscent(f));
            m.descent = static_cast<float>(-TTF_FontDescent(f));
            m.lineHeight = static_cast<float>(TTF_FontLineSkip(f));
            return m;
        }
    m.ascent = static_cast<float>(px) * 0.8f;
    m.descent = static_cast<float>(px) * 0.2f;
    m.lineHeight = static_cast<float>(px) * 1.2f;
    return m;
}

void GlyphAtlas::Touch(glm::ivec2 lo, glm::ivec2 hi) {
    // A clean rectangle sits at 0,0 and would drag the union to that corner, so the first change
    // replaces it.
    if (!dirty()) {
        dirtyMin_ = lo;
        dirtyMax_ = hi;
    } else {
        dirtyMin_ = glm::min(dirtyMin_, lo);
        dirtyMax_ = glm::max(dirtyMax_, hi);
    }
}

void GlyphAtlas::MarkUploaded() {
    dirtyMin_ = dirtyMax_ = glm::ivec2(0);
}

// Every GlyphInfo pointer handed out before is dead after this, and the new generation tells
// layouts so. The whole image is marked dirty so that old texels disappear from the uploaded copy
// too.
void GlyphAtlas::Reset() {
    std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
    glyphs_.clear();
    shelf_ = glm::ivec2(0);
    shelfHeight_ = 0;
    ++generation_;
    Touch(glm::ivec2(0), glm::ivec2(size_));
}

// Fills shelves left to right, each as tall as its tallest glyph. In a 64-texel atlas, 20-wide
// glyphs take 22 with padding: x = 0 and 22 fit, the third would end at 66 and opens a new shelf.
// False means no room, though shelf_ may already have moved on.
bool GlyphAtlas::Place(int w, int h, glm::ivec2& at) {
    const int pw = w + kPadding, ph = h + kPadding;
    if (pw > size_ || ph > size_) return false;
    if (shelf_.x + pw > size_) {  // next shelf
        shelf_.x = 0;
        shelf_.y += shelfHeight_;
        shelfHeight_ = 0;
    }
    if (shelf_.y + ph > size_) return false;
    at = shelf_;
    shelf_.x += pw;
    shelfHeight_ = std::max(shelfHeight_, ph);
    return true;
}

namespace {
// Bit 0 is bold, the size sits above it and the character starts at bit 16; sizes up to 200 cannot
// reach that far. Bold 'A' at 16 gives 65 << 16 | 32 | 1.
std::uint64_t GlyphKey(char32_t cp, int px, bool bold) {
    return (static_cast<std::uint64_t>(cp) << 16) | (static_cast<std::uint64_t>(px) << 1) | (bold ? 1u : 0u);
}
}  // namespace

// Must choose the face just as Glyph does, or measured and drawn text would differ in width.
float GlyphAtlas::Advance(char32_t cp, int px, bool bold) {
    const std::uint64_t key = GlyphKey(cp, px, bold);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second.advance;
    if (auto it = advances_.find(key); it != advances_.end()) return it->second;
    float advance = static_cast<float>(px) * 0.8f;  // the box drawn for a character no face has
    for (int i = 0; i < kFaces; ++i)
        if (faces_->font[i] && TTF_GlyphIsProvided32(faces_->font[i], static_cast<Uint32>(cp))) {
            int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
            TTF_GlyphMetrics32(faces_->At(i, px, bold), static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy,
                               &adv);
            advance = static_cast<float>(adv);
            break;
        }
    advances_.emplace(key, advance);
    return advance;
}

const GlyphInfo* GlyphAtlas::Glyph(char32_t cp, int px, bool bold) {
    const std::uint64_t key = GlyphKey(cp, px, bold);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;

    GlyphInfo g;
    TTF_Font* font = nullptr;
    for (int i = 0; i < kFaces && !font; ++i)
        if (faces_->font[i] && TTF_GlyphIsProvided32(faces_->font[i], static_cast<Uint32>(cp))) {
            font = faces_->At(i, px, bold);
            g.face = i;
        }
    if (!font) {
        if (!warnedMissing_ && cp > 0x20) {
            Log::Warning("Text: no installed font has the character " + Hex(cp) + "; it shows as a box");
            warnedMissing_ = true;
        }
        // A hollow box the width of a wide character.
        g.advance = static_cast<float>(px) * 0.8f;
        // At size 20 the box is 12 by 14, set in by 2 within an advance of 16, so 2 remain on
        // either side.
        const int w = std::max(px * 6 / 10, 3), h = std::max(px * 7 / 10, 3);
        glm::ivec2 at;
        if (!Place(w, h, at)) {
            Reset();
            if (!Place(w, h, at)) return nullptr;
        }
        const int stroke = std::max(px / 16, 1);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (x < stroke || y < stroke || x >= w - stroke || y >= h - stroke)
                    pixels_[static_cast<std::size_t>(at.y + y) * static_cast<std::size_t>(size_) +
                            static_cast<std::size_t>(at.x + x)] = 255;
        Touch(at, at + glm::ivec2(w, h));
        g.atlasPos = at;
        g.size = {w, h};
        g.offset = {static_cast<float>(px) * 0.1f, static_cast<float>(h)};
        return &glyphs_.emplace(key, g).first->second;
    }

    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    TTF_GlyphMetrics32(font, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &advance);
    g.advance = static_cast<float>(advance);
    SDL_Surface* cell =
        cp > 0x20 ? TTF_RenderGlyph32_Blended(font, static_cast<Uint32>(cp), SDL_Color{255, 255, 255, 255})
                  : nullptr;
    if (!cell) return &glyphs_.emplace(key, g).first->second;  // a blank: advance only

    // The cell spans the font's height from its ascent; keep only the inked part of it.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(cell, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(cell);
    if (!argb) return &glyphs_.emplace(key, g).first->second;
    SDL_LockSurface(argb);
    const auto* base = static_cast<const std::uint8_t*>(argb->pixels);
    auto alphaAt = [&](int x, int y) {
        return static_cast<std::uint8_t>(reinterpret_cast<const Uint32*>(base + y * argb->pitch)[x] >> 24);
    };
    // Starts inside out, so a cell without ink leaves x1 below x0 and is cached with its advance
    // alone.
    int x0 = argb->w, y0 = argb->h, x1 = -1, y1 = -1;
    for (int y = 0; y < argb->h; ++y)
        for (int x = 0; x < argb->w; ++x)
            if (alphaAt(x, y)) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (x1 >= x0) {
        const int w = x1 - x0 + 1, h = y1 - y0 + 1;
        glm::ivec2 at;
        bool placed = Place(w, h, at);
        if (!placed) {
            if (!warnedFull_) {
                Log::Info("Text: glyph atlas full; starting it afresh");
                warnedFull_ = true;
            }
            Reset();
            // A glyph too large even for the empty atlas keeps size 0: it advances the pen but
            // draws nothing.
            placed = Place(w, h, at);
        }
        if (placed) {
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    pixels_[static_cast<std::size_t>(at.y + y) * static_cast<std::size_t>(size_) +
                            static_cast<std::size_t>(at.x + x)] = alphaAt(x0 + x, y0 + y);
            Touch(at, at + glm::ivec2(w, h));
            g.atlasPos = at;
            g.size = {w, h};
            const int ascent = TTF_FontAscent(font);
            // The cell begins at the pen, or left of it when minx is negative; x0 and y0 add the
            // cropped margins. With ascent 12 and y0 3 the bitmap's top lies 9 above the baseline.
            g.offset = {static_cast<float>(std::min(minx, 0) + x0), static_cast<float>(ascent - y0)};
        }
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    return &glyphs_.emplace(key, g).first->second;
}

}  // namespace eng
