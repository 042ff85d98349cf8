/*
 * Turns marked-up strings into styled runs and compares them with a short written picture of what
 * is expected. The parser tests go through Parse, which supplies a fixed base style, and Describe,
 * which prints only what departs from it. Malformed markup is checked the other way round: the
 * runs joined together must give back the input. The last test reaches the same runs through a
 * Text component and changes its fields between reads.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

using eng::TextRun;

// The white, size 20 base must match the values Describe leaves out, or plain runs would show a
// size or colour.
std::vector<TextRun> Parse(const std::string& s) {
    eng::TextStyle base;
    base.size = 20.f;
    base.color = {1.f, 1.f, 1.f, 1.f};
    std::vector<TextRun> runs;
    eng::ParseRichText(s, base, runs);
    return runs;
}

// A compact picture of the runs: text or [sprite], then b/i, size and colour when not the base.
std::string Describe(const std::vector<TextRun>& runs) {
    std::string out;
    for (const auto& r : runs) {
        if (!out.empty()) out += " | ";
        out += r.isSprite() ? "[" + r.sprite + "]" : r.text;
        if (r.style.bold) out += " b";
        if (r.style.italic) out += " i";
        // The cast drops a fraction, so only whole sizes show exactly.
        if (r.style.size != 20.f) out += " s" + std::to_string(static_cast<int>(r.style.size));
        if (r.style.color != glm::vec4(1.f)) {
            char buf[16];
            // Adding 0.5 before the cut to int rounds to nearest, so 128/255 comes back as 80 and
            // not 7F. Space, hash, eight digits and the terminator take 11 of the 16 bytes.
            std::snprintf(buf, sizeof buf, " #%02X%02X%02X%02X", int(r.style.color.r * 255 + 0.5f),
                          int(r.style.color.g * 255 + 0.5f), int(r.style.color.b * 255 + 0.5f),
                          int(r.style.color.a * 255 + 0.5f));
            out += buf;
        }
    }
    return out;
}

TEST(RichTextTest, TagsNestIntoStyledRuns) {
    struct Case {
        const char* in;
        const char* runs;
    };
    // A percentage counts from the base size, not the enclosing tag: 50% inside size 30 gives 10,
    // not 15. Closing a tag brings back the enclosing value of its kind. An empty pair leaves no
    // run, and a three-digit colour doubles each digit.
    const Case cases[] = {
        {"plain", "plain"},
        {"a<b>bold</b>c", "a | bold b | c"},
        {"<b>x<i>y</i>z</b>", "x b | y b i | z b"},
        {"<size=30>big<size=50%>half</size>back</size>", "big s30 | half s10 | back s30"},
        {"<color=#FF0000>r<color=#00FF0080>g</color>r</color>", "r #FF0000FF | g #00FF0080 | r #FF0000FF"},
        {"<COLOR=red>x</color><color=#abc>y</color>", "x #FF0000FF | y #AABBCCFF"},
        {"<b>open to the end", "open to the end b"},
        {"<b></b>merged<i></i>", "merged"},
        // Closing a kind ends it even out of order; the other kind stays open.
        {"<b><i>x</b>y</i>", "x b i | y i"},
        {"金币<b>×</b>3", "金币 | × b | 3"},
    };
    for (const Case& c : cases) EXPECT_EQ(Describe(Parse(c.in)), c.runs) << c.in;
}

TEST(RichTextTest, SpriteTagsBecomeSpriteRuns) {
    struct Case {
        const char* in;
        const char* runs;
    };
    // Adjacent sprites get a run each. The name attribute picks the sprite, the other attributes
    // here are passed over, and the surrounding style stays on the run.
    const Case cases[] = {
        {R"(<sprite name="1"><sprite name="2"><sprite name="3">)", "[1] | [2] | [3]"},
        {R"(x<sprite name=coin>y)", "x | [coin] | y"},
        {R"(<sprite="Numbers" name="9" tint=1>)", "[9]"},
        {R"(<b><sprite name='k'></b>)", "[k] b"},
    };
    for (const Case& c : cases) EXPECT_EQ(Describe(Parse(c.in)), c.runs) << c.in;
}

TEST(RichTextTest, MalformedTagsStayAsTheyWereWritten) {
    // A tag with a missing, unreadable or non-positive value is ordinary text, and so is a closing
    // tag with nothing open.
    const char* cases[] = {
        "a < b > c",
        "<b",
        "x</b>y",
        "</size></color></i>",
        "<size=>x",
        "<size=big>x",
        "<size=-3>x",
        "<size=0>x",
        "<color=#12345>x",
        "<color=#GGGGGG>x",
        "<color=nocolour>x",
        "<sprite>",
        "<sprite name=\"\">",
        "<sprite name=\"unterminated>",
        "<sprite index=3>",
        "<spritename=x>",
        "<unknown>x</unknown>",
        "<<b>>",
        "",
    };
    for (const char* in : cases) {
        const auto runs = Parse(in);
        std::string shown;
        // The text may be split over several runs, so it is joined before comparing; a swallowed
        // tag would leave a gap.
        for (const auto& r : runs) shown += r.text;
        bool styled = false;
        // Catches a size, colour or sprite that took effect although its tag stayed in the text.
        for (const auto& r : runs)
            styled = styled || r.isSprite() || r.style.size != 20.f || r.style.color != glm::vec4(1.f);
        if (std::string(in) == "<<b>>") {
            // The inner tag is good; the outer brackets are text.
            EXPECT_EQ(Describe(runs), "< | > b");
            continue;
        }
        EXPECT_EQ(shown, in);
        EXPECT_FALSE(styled) << in;
    }
}

class TextComponentTest : public ui_test::UiTest {};

TEST_F(TextComponentTest, RunsFollowTheTextAndItsSettings) {
    auto* go = MakeBox("Label", MakeCanvas("Canvas"), {0, 0}, {100, 30});
    auto* text = go->AddComponent<eng::Text>();
    text->fontSize = 24;
    text->color = {0.f, 0.f, 0.f, 1.f};
    text->SetText("x<b>2</b>");
    // Stops on a wrong count, since the next lines index the runs.
    ASSERT_EQ(text->runs().size(), 2u);
    EXPECT_EQ(text->runs()[0].style.size, 24.f);
    EXPECT_EQ(text->runs()[1].style.color, glm::vec4(0.f, 0.f, 0.f, 1.f));
    // The field is written directly, with no new SetText, so runs() must notice the change itself.
    text->color = {1.f, 0.f, 0.f, 1.f};
    EXPECT_EQ(text->runs()[1].style.color, glm::vec4(1.f, 0.f, 0.f, 1.f));
    text->richText = false;
    ASSERT_EQ(text->runs().size(), 1u);
    EXPECT_EQ(text->plainText(), "x<b>2</b>");
    text->richText = true;
    text->SetText("<sprite name=\"5\">");
    // A sprite adds no characters to the plain text.
    EXPECT_EQ(text->plainText(), "");
    EXPECT_EQ(text->runs().at(0).sprite, "5");
}

}  // namespace
