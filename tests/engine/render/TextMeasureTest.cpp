// Measuring text without a window: the estimate, the fonts, and falling back when there are none.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/render/text/GlyphAtlas.h"
#include "engine/render/text/TextLayout.h"
#include "engine/render/text/TextMeasure.h"
#include "tests/support/EngineFixture.h"

namespace {

// The rectangle has no height, since only the width matters to the sizes checked here.
eng::UiText Block(std::string text, float width, bool wrap = true, float size = 20.f) {
    eng::UiText t;
    t.max = {width, 0.f};
    t.fontSize = size;
    t.wrap = wrap;
    t.spans.push_back({std::move(text), glm::vec4(1.f), 0.f, false, nullptr, 1.f});
    return t;
}

// The range of a line is counted in characters, not bytes: "你好" has a count of 2 although it takes
// six bytes in UTF-8.
struct LineWant {
    int first, count;
    float width;
};

TEST(TextMeasureTest, EstimateCountsLatinAndCjkWidthsAndBreaksLikeTheLayout) {
    eng::TextMeasurer estimate(eng::TextMeasurer::Source::Estimate);
    ASSERT_TRUE(estimate.estimating());
    // Size 20: 11 per Latin character, 20 per CJK one, lines 24 high.
    struct Case {
        const char* what;
        std::string text;
        float width;
        glm::vec2 size;
        std::vector<LineWant> lines;
    };
    // For "aaaa bbbb" at width 60, four letters take 44 and the space brings it to 55; the next
    // letter would reach 66, so the line breaks there. The space stays in the first line's count
    // of 5 but not in its width of 44. For "你好你好" at 50, a third character would reach 60, so each
    // line takes two.
    const std::vector<Case> cases = {
        {"latin", "abcd", 0.f, {44.f, 24.f}, {{0, 4, 44.f}}},
        {"chinese", "你好", 0.f, {40.f, 24.f}, {{0, 2, 40.f}}},
        {"mixed, full-width punctuation is wide", "a你，", 0.f, {51.f, 24.f}, {{0, 3, 51.f}}},
        {"trailing space not counted", "ab  ", 0.f, {22.f, 24.f}, {{0, 4, 22.f}}},
        // The space that broke the line belongs to the first line.
        {"wrapped at a space", "aaaa bbbb", 60.f, {44.f, 48.f}, {{0, 5, 44.f}, {5, 4, 44.f}}},
        {"no wrap past the width", "aaaa bbbb", 0.f, {99.f, 24.f}, {{0, 9, 99.f}}},
        {"chinese breaks between characters", "你好你好", 50.f, {40.f, 48.f}, {{0, 2, 40.f}, {2, 2, 40.f}}},
        {"newline ends its line", "ab\ncd", 0.f, {22.f, 48.f}, {{0, 3, 22.f}, {3, 2, 22.f}}},
        {"empty text is one empty line", "", 0.f, {0.f, 24.f}, {{0, 0, 0.f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Wrapping is turned on only for cases with a width; a width of 0 marks text that runs on
        // freely.
        const eng::TextMeasurement m = estimate.Measure(Block(c.text, c.width, c.width > 0.f));
        EXPECT_NEAR(m.size.x, c.size.x, 1e-3f);
        EXPECT_NEAR(m.size.y, c.size.y, 1e-3f);
        ASSERT_EQ(m.lines.size(), c.lines.size());
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(m.lines[i].firstChar, c.lines[i].first) << "line " << i;
            EXPECT_EQ(m.lines[i].charCount, c.lines[i].count) << "line " << i;
            EXPECT_NEAR(m.lines[i].width, c.lines[i].width, 1e-3f) << "line " << i;
            EXPECT_NEAR(m.lines[i].height, 24.f, 1e-3f) << "line " << i;
        }
    }
}

TEST(TextMeasureTest, SpansKeepTheirOwnSizeAndSpritesTakeNoCharacter) {
    eng::TextMeasurer estimate(eng::TextMeasurer::Source::Estimate);
    // Wrap is on here with a width of 0, and the test still expects one line: no width means no
    // limit.
    eng::UiText t = Block("ab", 0.f);
    // A sprite's width is its size times the last field, 40 * 1.5 = 60.
    t.spans.push_back({"", glm::vec4(1.f), 40.f, false, eng::Texture::White().get(), 1.5f});  // 60 wide
    t.spans.push_back({"c", glm::vec4(1.f), 40.f, false, nullptr, 1.f});                      // 22 wide
    t.lineSpacing = 1.5f;
    const eng::TextMeasurement m = estimate.Measure(t);
    EXPECT_NEAR(m.size.x, 22.f + 60.f + 22.f, 1e-3f);
    EXPECT_NEAR(m.size.y, 48.f * 1.5f, 1e-3f);  // the tallest span sets the line
    ASSERT_EQ(m.lines.size(), 1u);
    // Two characters from "ab" and one from "c"; the sprite between them adds to the width only.
    EXPECT_EQ(m.lines[0].charCount, 3);
}

TEST(TextMeasureTest, WithFontsMeasuringMatchesTheDrawnLayoutAndRasterisesNothing) {
    eng::GlyphAtlas atlas(512);
    if (!atlas.hasFonts()) GTEST_SKIP() << "no fonts installed";
    // Clears the dirty flag, so that it can rise again only when something is drawn into the
    // atlas.
    atlas.MarkUploaded();
    const std::vector<eng::UiText> texts = {
        Block("The resort opens at dawn", 0.f, false),
        Block("The resort opens at dawn and closes late", 120.f),
        Block("度假村的游客 arrive by boat", 90.f),
        Block("Bold\nlines", 0.f, false, 33.f),
    };
    for (const eng::UiText& t : texts) {
        SCOPED_TRACE(t.spans[0].text);
        std::vector<eng::TextLineInfo> lines;
        // Measuring has to come before LayoutText. Once the glyphs are in the atlas, nothing would
        // need drawing, and the dirty check below would prove nothing.
        const eng::TextLayoutResult measured = eng::MeasureTextLayout(atlas, t, &lines);
        EXPECT_FALSE(atlas.dirty()) << "measuring drew glyphs into the atlas";
        const eng::TextLayoutResult drawn = eng::LayoutText(atlas, t, nullptr);
        EXPECT_FLOAT_EQ(measured.size.x, drawn.size.x);
        EXPECT_FLOAT_EQ(measured.size.y, drawn.size.y);
        EXPECT_EQ(static_cast<int>(lines.size()), drawn.lines);
        // LayoutText may have drawn new glyphs, so the flag is cleared again before the next text
        // is measured.
        atlas.MarkUploaded();
    }
    // The shared measurer reads the same fonts.
    const eng::UiText t = texts[1];
    // The wrapped text is used here, so the two must agree on where lines break as well as on
    // glyph widths.
    EXPECT_FLOAT_EQ(eng::TextMeasurer::Shared().MeasureSize(t).x,
                    eng::MeasureTextLayout(atlas, t, nullptr).size.x);
}

// Points fontconfig at a configuration that lists no font folder.
class NoFonts : public ::testing::Test {
protected:
    void SetUp() override {
        // The old value is copied because setenv may invalidate the pointer getenv returned. The
        // flag tells a variable that was unset from one that was set to an empty string.
        if (const char* old = std::getenv("FONTCONFIG_FILE")) saved_ = old, hadValue_ = true;
        testing_support::WriteFile(dir_.path(), "fonts.conf",
                                   "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n");
        setenv("FONTCONFIG_FILE", (dir_.path() + "/fonts.conf").c_str(), 1);
    }
    void TearDown() override {
        // The environment belongs to the whole process, so later tests would find no fonts if this
        // were left in place.
        if (hadValue_)
            setenv("FONTCONFIG_FILE", saved_.c_str(), 1);
        else
            unsetenv("FONTCONFIG_FILE");
    }
    // The folder is a member, so the configuration file stays in place through the test body and
    // TearDown.
    testing_support::TempDir dir_;
    std::string saved_;
    bool hadValue_ = false;
};

TEST_F(NoFonts, MeasuringFallsBackToTheEstimateWithOneWarning) {
    // Capturing starts before the measurer exists, so a warning given by its constructor is
    // counted too.
    eng::LogCapture log;
    eng::TextMeasurer measurer;
    EXPECT_TRUE(measurer.estimating());
    // At size 20 and width 60 this breaks into "aaaa ", "bbbb " and "你好": after the second space
    // the line is at 55, and one more CJK character would make it 75.
    const eng::UiText t = Block("aaaa bbbb 你好", 60.f);
    eng::TextMeasurer estimate(eng::TextMeasurer::Source::Estimate);
    // Measuring three times shows that the warning is not repeated with each call. The explicit
    // estimate measurer runs under the same capture, so the single entry below also shows that
    // asking for the estimate logs nothing.
    for (int i = 0; i < 3; ++i) {
        const eng::TextMeasurement m = measurer.Measure(t);
        EXPECT_EQ(m.size, estimate.Measure(t).size);
        EXPECT_EQ(m.lines.size(), 3u);
    }
    const auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, eng::LogLevel::Warning);
    EXPECT_EQ(entries[0].text, "Text: no font to measure text with; sizes are estimated from the font size");
}

}  // namespace
