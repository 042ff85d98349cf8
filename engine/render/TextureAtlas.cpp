/*
 * Packs textures into one square image and reports where each input landed. PackTextures first
 * reduces the inputs to distinct sources, then calls TryPack with a shrinking common scale until
 * all of them fit. TryPack leaves each source's place and scaled size in its Source, which Blit
 * reads to copy the pixels and the final loop reads to build the rectangles. The atlas is written
 * only after packing has succeeded, so a failure leaves it as it was.
 */
#include "engine/render/TextureAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include <stb_rect_pack.h>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace eng {
namespace {

struct Source {
    const Texture* texture;
    int x = 0, y = 0, w = 1, h = 1;  // where it went, in atlas pixels
};

// Places every source at `scale` of its size; false when they do not all fit.
bool TryPack(std::vector<Source>& sources, float scale, int padding, int maxSize) {
    std::vector<stbrp_rect> rects(sources.size());
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const Texture& t = *sources[i].texture;
        // Rounding down keeps the scaled sizes within the scale's budget, and the minimum of 1
        // keeps a thin texture from vanishing: 3 pixels at 0.25 become 1.
        sources[i].w = std::max(1, static_cast<int>(std::floor(static_cast<float>(t.width()) * scale)));
        sources[i].h = std::max(1, static_cast<int>(std::floor(static_cast<float>(t.height()) * scale)));
        rects[i].id = static_cast<int>(i);
        // The gap is reserved on the right and top of each image only; the image itself starts at
        // the rectangle's corner.
        rects[i].w = sources[i].w + padding;
        rects[i].h = sources[i].h + padding;
    }
    // The padding after the last texture of a row or column may fall outside the atlas.
    const int side = maxSize + padding;
    // One node per column of the target lets the packer place rectangles at single-pixel steps.
    std::vector<stbrp_node> nodes(static_cast<std::size_t>(side));
    stbrp_context ctx;
    stbrp_init_target(&ctx, side, side, nodes.data(), side);
    if (!stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size()))) return false;
    for (const stbrp_rect& r : rects) {
        Source& s = sources[static_cast<std::size_t>(r.id)];
        s.x = r.x;
        s.y = r.y;
        // A packed rectangle ends within side, so its image ends within maxSize: with 256 and
        // padding 2, x + w + 2 <= 258 gives x + w <= 256. Blit relies on this bound, as it does
        // not check its writes.
        if (s.x + s.w > maxSize || s.y + s.h > maxSize) return false;
    }
    return true;
}

// Copies the source into its place, resampled (bilinear) when it was scaled.
void Blit(std::vector<std::uint8_t>& dst, int maxSize, const Source& s) {
    const Texture& t = *s.texture;
    const auto& src = t.pixels();
    const int sw = t.width(), sh = t.height();
    // Byte offset of a source pixel. Clamping repeats the border for neighbours past the edge,
    // which occur when one axis keeps its size, such as a side of 1 pixel.
    auto at = [&](int x, int y) {
        x = std::clamp(x, 0, sw - 1);
        y = std::clamp(y, 0, sh - 1);
        return (static_cast<std::size_t>(y) * static_cast<std::size_t>(sw) + static_cast<std::size_t>(x)) * 4;
    };
    for (int y = 0; y < s.h; ++y) {
        std::uint8_t* row =
            dst.data() + (static_cast<std::size_t>(s.y + y) * static_cast<std::size_t>(maxSize) +
                          static_cast<std::size_t>(s.x)) *
                             4;
        // An unscaled image is copied a row at a time, so its bytes stay exact.
        if (s.w == sw && s.h == sh) {
            std::copy_n(src.data() + at(0, y), static_cast<std::size_t>(sw) * 4, row);
            continue;
        }
        // Maps pixel centres to pixel centres. Shrinking 4 rows to 2, y = 0 gives fy = 0.5, an
        // even mix of source rows 0 and 1, and y = 1 gives 2.5, a mix of rows 2 and 3.
        const float fy =
            (static_cast<float>(y) + 0.5f) * static_cast<float>(sh) / static_cast<float>(s.h) - 0.5f;
        const int y0 = static_cast<int>(std::floor(fy));
        const float ty = fy - static_cast<float>(y0);
        for (int x = 0; x < s.w; ++x) {
            const float fx =
                (static_cast<float>(x) + 0.5f) * static_cast<float>(sw) / static_cast<float>(s.w) - 0.5f;
            const int x0 = static_cast<int>(std::floor(fx));
            const float tx = fx - static_cast<float>(x0);
            const std::size_t a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
            for (std::size_t k = 0; k < 4; ++k) {
                const float top =
                    static_cast<float>(src[a + k]) * (1.f - tx) + static_cast<float>(src[b + k]) * tx;
                const float bottom =
                    static_cast<float>(src[c + k]) * (1.f - tx) + static_cast<float>(src[d + k]) * tx;
                row[static_cast<std::size_t>(x) * 4 + k] = static_cast<std::uint8_t>(
                    std::lround(std::clamp(top * (1.f - ty) + bottom * ty, 0.f, 255.f)));
            }
        }
    }
}

}  // namespace

std::vector<AtlasRect> PackTextures(Texture& atlas,
                                    const std::vector<std::shared_ptr<const Texture>>& textures, int padding,
                                    int maxSize) {
    if (maxSize < 1) {
        Log::Error("Texture packing: atlas size " + std::to_string(maxSize) + " is not positive");
        return {};
    }
    padding = std::max(padding, 0);
    const std::shared_ptr<const Texture> white = Texture::White();
    std::vector<Source> sources;
    std::vector<std::size_t> sourceOf(textures.size());
    for (std::size_t i = 0; i < textures.size(); ++i) {
        const Texture* t = textures[i] ? textures[i].get() : white.get();
        auto it =
            std::find_if(sources.begin(), sources.end(), [t](const Source& s) { return s.texture == t; });
        // For a texture not seen before, this is the current size of sources, the index that the
        // push below gives it.
        sourceOf[i] = static_cast<std::size_t>(it - sources.begin());
        if (it == sources.end()) sources.push_back({t});
    }

    // Start from the largest scale that could work and shrink until everything fits.
    double area = 0.0;
    int largest = 1;
    for (const Source& s : sources) {
        area += static_cast<double>(s.texture->width()) * s.texture->height();
        largest = std::max({largest, s.texture->width(), s.texture->height()});
    }
    const double side = static_cast<double>(maxSize);
    // Both bounds ignore padding and shape, so they are only a starting point. Two 256 x 256
    // textures in a 256 atlas start at sqrt(0.5), about 0.707, or 181 pixels each; with padding 2
    // they fit after four shrinks, at 118 pixels. With no textures the area is 0 and the scale
    // stays 1.
    float scale =
        static_cast<float>(std::min({1.0, side / largest, area > 0.0 ? std::sqrt(side * side / area) : 1.0}));
    bool packed = false;
    for (int attempt = 0; attempt < 200 && !packed; ++attempt) {
        packed = TryPack(sources, scale, padding, maxSize);
        if (!packed) {
            // TryPack sets the sizes before it packs, so they are current even after a failure.
            // Once each source is a single pixel, a smaller scale would change nothing.
            const bool allUnit = std::all_of(sources.begin(), sources.end(),
                                             [](const Source& s) { return s.w == 1 && s.h == 1; });
            if (allUnit) break;
            scale *= 0.9f;
        }
    }
    if (!packed) {
        Log::Error("Texture packing: " + std::to_string(sources.size()) + " textures do not fit into " +
                   std::to_string(maxSize) + " x " + std::to_string(maxSize));
        return {};
    }

    // Starts at zero, so gaps and unused space are transparent black.
    std::vector<std::uint8_t> pixels(
        static_cast<std::size_t>(maxSize) * static_cast<std::size_t>(maxSize) * 4, 0);
    for (const Source& s : sources) Blit(pixels, maxSize, s);
    atlas.SetPixels(maxSize, maxSize, std::move(pixels));

    std::vector<AtlasRect> out(textures.size());
    const float inv = 1.f / static_cast<float>(maxSize);
    for (std::size_t i = 0; i < textures.size(); ++i) {
        const Source& s = sources[sourceOf[i]];
        // Both the atlas rows and the rectangles count from the bottom, so no flip is needed. In a
        // 256 atlas, x = 64 and w = 128 become 0.25 and 0.5. Duplicate inputs get equal rectangles
        // through sourceOf.
        out[i] = {static_cast<float>(s.x) * inv, static_cast<float>(s.y) * inv, static_cast<float>(s.w) * inv,
                  static_cast<float>(s.h) * inv};
    }
    return out;
}

}  // namespace eng
