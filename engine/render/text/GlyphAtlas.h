#pragma once
// Glyphs rasterised on demand (SDL_ttf) into one single-channel atlas image. Two faces: a Latin
// one and a CJK one, both found through fontconfig; a character comes from the first face that
// has it. Sizes are rounded to a few steps so that the atlas holds few variants; callers scale
// the quads to the exact size. When the atlas is full it is cleared and refilled on demand, and
// generation() changes so that layouts made before can be redone.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

namespace eng {

struct GlyphInfo {
    glm::ivec2 atlasPos{0};  // top-left texel in the atlas (rows from the top)
    glm::ivec2 size{0};      // bitmap size in texels (0 for blanks)
    glm::vec2 offset{0.f};   // bitmap top-left relative to the pen on the baseline (x right, y up)
    float advance = 0.f;
    int face = -1;  // 0 Latin, 1 CJK, -1 none of them (drawn as a box)
};

struct FontMetrics {
    float ascent = 0.f;
    float descent = 0.f;  // positive, below the baseline
    float lineHeight = 0.f;
};

class GlyphAtlas {
public:
    explicit GlyphAtlas(int size = 1024);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // False when no face could be opened; glyphs are then empty boxes.
    bool hasFonts() const;
    const std::string& facePath(int face) const;

    // The size the atlas rasterises text of `pixels` at.
    static int QuantiseSize(float pixels);
    // Null only for a glyph too large for the atlas. The pointer stays valid until the atlas is
    // cleared (generation() changes).
    const GlyphInfo* Glyph(char32_t codepoint, int quantisedSize, bool bold);
    FontMetrics Metrics(int quantisedSize);
    // The glyph's advance alone, as Glyph() would give it, without rasterising anything: what
    // measuring text needs.
    float Advance(char32_t codepoint, int quantisedSize, bool bold);

    int width() const { return size_; }
    int height() const { return size_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }  // coverage, rows from the top
    // The part changed since the last MarkUploaded (min inclusive, max exclusive); empty when clean.
    bool dirty() const { return dirtyMax_.x > dirtyMin_.x; }
    glm::ivec2 dirtyMin() const { return dirtyMin_; }
    glm::ivec2 dirtyMax() const { return dirtyMax_; }
    void MarkUploaded();
    std::uint64_t generation() const { return generation_; }

private:
    struct Faces;
    bool Place(int w, int h, glm::ivec2& at);
    void Reset();
    void Touch(glm::ivec2 lo, glm::ivec2 hi);

    int size_;
    std::vector<std::uint8_t> pixels_;
    std::unique_ptr<Faces> faces_;
    std::unordered_map<std::uint64_t, GlyphInfo> glyphs_;
    std::unordered_map<std::uint64_t, float> advances_;  // survives Reset(): it holds no texels
    glm::ivec2 shelf_{0};                                // pen of the current shelf
    int shelfHeight_ = 0;
    glm::ivec2 dirtyMin_{0}, dirtyMax_{0};
    std::uint64_t generation_ = 0;
    bool warnedMissing_ = false;
    bool warnedFull_ = false;
};

}  // namespace eng
