/*
 * Packs small solid-colour textures into one atlas with eng::PackTextures, then checks both the
 * rectangles it returns and the pixels it wrote. The rectangles come back in the order of the
 * input, as fractions of the atlas side, so the tests multiply by that side to get pixels. One
 * colour per input lets a single read at a rectangle's centre show which texture landed there.
 * Each test packs into an atlas of its own, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureAtlas.h"

namespace {

using eng::AtlasRect;
using eng::Texture;

std::shared_ptr<const Texture> Solid(int w, int h, glm::vec4 c) {
    return std::make_shared<Texture>(w, h, c);
}

bool Overlap(const AtlasRect& a, const AtlasRect& b) {
    // The comparisons are strict, so rectangles that only share an edge do not overlap: one ending
    // at 0.25 and one starting at 0.25 are fine side by side.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The atlas colour at the centre of a rectangle.
glm::vec4 CentreOf(const Texture& atlas, const AtlasRect& r) {
    // Half the size is added before the cast cuts the fraction off, so even a block of one pixel
    // is read at that pixel and not at its neighbour.
    return atlas.GetPixel(static_cast<int>((r.x + r.width * 0.5f) * static_cast<float>(atlas.width())),
                          static_cast<int>((r.y + r.height * 0.5f) * static_cast<float>(atlas.height())));
}

TEST(TextureAtlasTest, PacksEveryTextureAtItsSizeWithoutOverlap) {
    const std::vector<std::shared_ptr<const Texture>> textures = {
        Solid(128, 64, {1, 0, 0, 1}), Solid(64, 64, {0, 1, 0, 1}), Solid(200, 30, {0, 0, 1, 1})};
    Texture atlas;
    // The last two arguments are the padding in pixels and the side of the square atlas. The empty
    // Texture passed in takes on that size.
    const auto rects = eng::PackTextures(atlas, textures, 0, 512);
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_EQ(atlas.width(), 512);
    EXPECT_EQ(atlas.height(), 512);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        SCOPED_TRACE(i);
        // A texture 128 pixels wide must take 128 / 512 = 0.25 of the atlas, which shows that
        // nothing was scaled while everything fits.
        EXPECT_FLOAT_EQ(rects[i].width, static_cast<float>(textures[i]->width()) / 512.f);
        EXPECT_FLOAT_EQ(rects[i].height, static_cast<float>(textures[i]->height()) / 512.f);
        EXPECT_GE(rects[i].x, 0.f);
        EXPECT_LE(rects[i].x + rects[i].width, 1.f);
        EXPECT_LE(rects[i].y + rects[i].height, 1.f);
        // Comparing with earlier rectangles only covers each pair once.
        for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(Overlap(rects[i], rects[j])) << "with " << j;
        EXPECT_EQ(CentreOf(atlas, rects[i]), textures[i]->GetPixel(0, 0));
    }
}

TEST(TextureAtlasTest, KeepsRowsBottomFirstSoUvsStillAddressTheSameTexels) {
    auto t = std::make_shared<Texture>(4, 2, glm::vec4(0, 0, 0, 1));
    for (int x = 0; x < 4; ++x) t->SetPixel(x, 1, {1, 1, 1, 1});  // top row white
    Texture atlas;
    // The larger red block shares the atlas, so the small texture's rows are checked next to other
    // content.
    const auto rects = eng::PackTextures(atlas, {Solid(100, 100, {1, 0, 0, 1}), t}, 0, 512);
    ASSERT_EQ(rects.size(), 2u);
    // The side is a power of two, so dividing a pixel position by it and multiplying again is
    // exact, and the cast cannot land one pixel short.
    const int x = static_cast<int>(rects[1].x * 512.f), y = static_cast<int>(rects[1].y * 512.f);
    EXPECT_EQ(atlas.GetPixel(x + 1, y), glm::vec4(0, 0, 0, 1));
    EXPECT_EQ(atlas.GetPixel(x + 1, y + 1), glm::vec4(1, 1, 1, 1));
}

TEST(TextureAtlasTest, SharedAndMissingTexturesAndPadding) {
    auto red = Solid(32, 32, {1, 0, 0, 1});
    Texture atlas;
    // Both red entries are the same object, and the null between them still gets a rectangle, so
    // results keep lining up with the inputs.
    const auto rects = eng::PackTextures(atlas, {red, nullptr, red}, 4, 64);
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_EQ(rects[0], rects[2]) << "one texture given twice is packed once";
    EXPECT_EQ(CentreOf(atlas, rects[1]), glm::vec4(1.f)) << "no texture packs as white";
    // With 4 pixels of padding the white pixel sits at least 4 pixels away from the red block.
    const float gap = 4.f / 64.f;
    // The red rectangle is grown by 4 / 64 = 0.0625 on every side; if the white pixel were closer
    // than the padding, it would fall inside.
    const AtlasRect grown{rects[0].x - gap, rects[0].y - gap, rects[0].width + 2 * gap,
                          rects[0].height + 2 * gap};
    EXPECT_FALSE(Overlap(grown, rects[1]));
}

TEST(TextureAtlasTest, ScalesEverythingDownWhenTheTexturesDoNotFit) {
    const std::vector<std::shared_ptr<const Texture>> textures = {
        Solid(512, 512, {1, 0, 0, 1}), Solid(512, 256, {0, 1, 0, 1}), Solid(1024, 64, {0, 0, 1, 1})};
    Texture atlas;
    const auto rects = eng::PackTextures(atlas, textures, 0, 512);
    ASSERT_EQ(rects.size(), 3u);
    // The first texture is exactly as wide as the atlas, so the fraction it occupies is the scale
    // factor itself. The 1024 wide texture can fit only if this is at most 0.5.
    const float scale = rects[0].width;  // of the first texture's full width
    EXPECT_LT(scale, 1.f);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        SCOPED_TRACE(i);
        // Same factor for all, to the pixel.
        EXPECT_NEAR(rects[i].width * 512.f, static_cast<float>(textures[i]->width()) * scale, 1.f);
        EXPECT_LE(rects[i].x + rects[i].width, 1.f);
        EXPECT_LE(rects[i].y + rects[i].height, 1.f);
        for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(Overlap(rects[i], rects[j]));
        EXPECT_EQ(CentreOf(atlas, rects[i]), textures[i]->GetPixel(0, 0));
    }
}

TEST(TextureAtlasTest, RefusesAnAtlasWithoutSize) {
    eng::LogCapture log;
    Texture atlas;
    EXPECT_TRUE(eng::PackTextures(atlas, {Solid(4, 4, glm::vec4(1.f))}, 0, 0).empty());
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Texture packing: atlas size 0 is not positive"));
    // A refused call returns no rectangles and leaves the target Texture at its initial width of
    // 0.
    EXPECT_EQ(atlas.width(), 0) << "left as it was";
}

}  // namespace
