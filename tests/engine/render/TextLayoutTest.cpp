// Text layout over the glyph atlas, with the system's fonts (no GL needed).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/text/GlyphAtlas.h"
#include "engine/render/text/TextLayout.h"

namespace {

// The block starts at the origin, is 200 high and holds a single span whose fields are filled by
// position, so their order must match the span type. The span's size of 0 leaves the block's
// fontSize of 20 in force. Callers pass width 0 with wrap off to get a text's natural width.
eng::UiText Block(std::string text, float width, bool wrap = true) {
    eng::UiText t;
    t.min = {0.f, 0.f};
    t.max = {width, 200.f};
    t.fontSize = 20.f;
    t.wrap = wrap;
    t.vertical = eng::UiAlign::End;
    t.spans.push_back({std::move(text), glm::vec4(1.f), 0.f, false, nullptr, 1.f});
    return t;
}

// Distinct baselines among the quads, i.e. lines that hold ink.
int InkedLines(const std::vector<eng::GlyphQuad>& q) {
    std::vector<float> tops;
    for (const auto& g : q) {
        bool known = false;
        // Glyphs of one line end at different heights, so a max.y within 12 units of a known one
        // counts as the same line. The tolerance has to stay above the spread inside a line and
        // below the distance between lines; a much larger font size would need another value.
        for (float t : tops) known = known || std::abs(t - g.max.y) < 12.f;
        if (!known) tops.push_back(g.max.y);
    }
    return static_cast<int>(tops.size());
}

TEST(TextLayoutTest, DecodesUtf8AndReplacesBadSequences) {
    struct Case {
        std::string bytes;
        std::vector<char32_t> want;
    };
    // The literals are split after some hex escapes because a following 'a' or 'b' would be read
    // as one more hex digit. A broken sequence gives one replacement for all its bytes: E4 BD
    // announces three bytes and has two, so it yields a single 0xFFFD, and the 'a' after it is
    // still decoded.
    const std::vector<Case> cases = {
        {"aé你😀", {U'a', 0xE9, 0x4F60, 0x1F600}},
        {"\xC3", {0xFFFD}},  // cut short at the end
        {"\xE4\xBD"
         "a",
         {0xFFFD, U'a'}},            // cut short by a plain character
        {"\xC0\xAF", {0xFFFD}},      // overlong '/'
        {"\xED\xA0\x80", {0xFFFD}},  // a surrogate
        {"\xFF"
         "b",
         {0xFFFD, U'b'}},
    };
    for (const Case& c : cases) {
        std::vector<char32_t> got;
        // NextCodePoint moves i forward itself, so the loop has no step of its own and ends only
        // because each call consumes at least one byte, even of a bad sequence.
        for (std::size_t i = 0; i < c.bytes.size();) got.push_back(eng::NextCodePoint(c.bytes, i));
        EXPECT_EQ(got, c.want) << c.bytes;
    }
}

class TextLayoutFonts : public ::testing::Test {
protected:
    // A skip raised in SetUp also keeps the test body from running, so the tests below can count
    // on a Latin face.
    void SetUp() override {
        if (!atlas_.hasFonts()) GTEST_SKIP() << "no fonts installed";
    }
    eng::GlyphAtlas atlas_{512};
};

TEST_F(TextLayoutFonts, ChineseComesFromTheCjkFaceAndLatinFromTheLatinOne) {
    // Face 0 is the Latin one and face 1 the CJK one; an empty path means that the machine has no
    // such font.
    if (atlas_.facePath(1).empty()) GTEST_SKIP() << "no CJK font installed";
    std::vector<eng::GlyphQuad> q;
    eng::LayoutText(atlas_, Block("Ab你好", 400.f), &q);
    ASSERT_EQ(q.size(), 4u);
    EXPECT_EQ(q[0].face, 0);
    EXPECT_EQ(q[1].face, 0);
    EXPECT_EQ(q[2].face, 1);
    EXPECT_EQ(q[3].face, 1);
    // Left to right, on one line, each glyph after the last.
    for (std::size_t i = 1; i < q.size(); ++i) EXPECT_GT(q[i].min.x, q[i - 1].min.x);
    EXPECT_EQ(InkedLines(q), 1);
}

TEST_F(TextLayoutFonts, WrapsAtSpacesBetweenCharactersAndAtNewlines) {
    // The installed font is unknown, so the widths below are multiples of a measured word. At 1.5
    // words a line holds one "resort" but not two, which gives three lines. Passing null for the
    // quads asks for the measurements alone.
    const float oneWord = eng::LayoutText(atlas_, Block("resort", 0.f, false), nullptr).size.x;
    ASSERT_GT(oneWord, 20.f);
    struct Case {
        const char* text;
        float width;
        bool wrap;
        // Zero stands for "at least two", for text whose exact line count depends on the font's
        // proportions.
        int lines;
    };
    const Case cases[] = {
        {"resort resort resort", oneWord * 1.5f, true, 3},
        {"resort resort resort", oneWord * 1.5f, false, 1},
        {"resort\nresort", 1000.f, true, 2},
        {"度假村度假村度假村", oneWord, true, 0},  // Chinese breaks between any characters: several lines
        {"resortresortresort", oneWord, true, 3},  // a word longer than the line is cut
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<eng::GlyphQuad> q;
        const eng::TextLayoutResult r = eng::LayoutText(atlas_, Block(c.text, c.width, c.wrap), &q);
        if (c.lines > 0) {
            EXPECT_EQ(r.lines, c.lines);
        } else {
            EXPECT_GE(r.lines, 2);
        }
        // Each line of these texts holds visible glyphs, so the count taken from the quads must
        // agree with the one the layout reports.
        EXPECT_EQ(InkedLines(q), r.lines);
        if (c.wrap) {
            EXPECT_LE(r.size.x, c.width + 0.5f);
            // A glyph's quad may reach slightly past its advance, so the quads get more slack than
            // the measured size.
            for (const auto& g : q) EXPECT_LE(g.max.x, c.width + 2.f);
        }
    }
}

TEST_F(TextLayoutFonts, AlignmentPlacesTheLineInItsRectangle) {
    // The expected left edges follow from this width: if "Hi" were 20 wide in the 300 wide
    // rectangle, the text would start at 0, 140 and 280.
    const float w = eng::LayoutText(atlas_, Block("Hi", 0.f, false), nullptr).size.x;
    for (const auto& [align, left] :
         {std::pair{eng::UiAlign::Start, 0.f}, std::pair{eng::UiAlign::Center, (300.f - w) / 2.f},
          std::pair{eng::UiAlign::End, 300.f - w}}) {
        eng::UiText t = Block("Hi", 300.f);
        t.horizontal = align;
        t.vertical = eng::UiAlign::Center;
        std::vector<eng::GlyphQuad> q;
        eng::LayoutText(atlas_, t, &q);
        ASSERT_EQ(q.size(), 2u);
        // The quad starts at the glyph's ink rather than at the pen position, hence the 3 units of
        // tolerance.
        EXPECT_NEAR(q[0].min.x, left, 3.f);
        // Vertically centred on the rectangle's middle (100), give or take the glyphs' shapes.
        EXPECT_NEAR((q[0].min.y + q[0].max.y) / 2.f, 100.f, 6.f);
    }
}

TEST(TextLayoutAtlasTest, AFullAtlasStartsAfreshAndTheLayoutStillPointsAtInk) {
    eng::GlyphAtlas atlas(128);
    if (!atlas.hasFonts()) GTEST_SKIP() << "no fonts installed";
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const std::uint64_t before = atlas.generation();
    // Ten groups of six are laid out, 60 of the 62 characters; the last two do not make a full
    // group. Each group is checked before the next is laid out, because a later layout may clear
    // the atlas and leave older quads pointing at other glyphs.
    for (std::size_t i = 0; i + 6 <= letters.size(); i += 6) {
        eng::UiText t = Block(letters.substr(i, 6), 0.f, false);
        t.fontSize = 36.f;
        std::vector<eng::GlyphQuad> q;
        eng::LayoutText(atlas, t, &q);
        ASSERT_EQ(q.size(), 6u);
        // Every quad's texels hold this glyph's ink, even when the atlas was cleared on the way.
        for (const auto& g : q) {
            // Texture coordinates times the side of 128 give texel columns and rows. The atlas
            // holds one value per texel, row after row, so texel (x, y) is at y * 128 + x.
            const int x0 = static_cast<int>(g.uvMin.x * 128.f), y0 = static_cast<int>(g.uvMin.y * 128.f);
            const int x1 = static_cast<int>(g.uvMax.x * 128.f), y1 = static_cast<int>(g.uvMax.y * 128.f);
            int ink = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    ink += atlas.pixels()[static_cast<std::size_t>(y * 128 + x)] > 128;
            EXPECT_GT(ink, 3);
        }
    }
    // Without this check the test could pass on an atlas that never ran out of room, and would say
    // nothing about clearing.
    EXPECT_GT(atlas.generation(), before) << "the test never filled the atlas";
}

}  // namespace
