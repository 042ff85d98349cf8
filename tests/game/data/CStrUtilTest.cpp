/*
 * Exercises the text helpers for markup, placeholders, joining, number parsing and colour tags,
 * each called statically with no fixture or shared state. Most checks pair an input with the exact
 * text expected back. Input that does not fit the form comes back unchanged or is refused with a
 * defined result, and those cases matter as much as the conversions.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "game/data/CStrUtil.h"

namespace {

using game::CStrUtil;

TEST(CStrUtilTest, BracketMarkupBecomesRichText) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"[b]Gold[/b]", "<b>Gold</b>"},
        {"[i]x[/i]", "<i>x</i>"},
        {"[s=24]big[/s]", "<size=24>big</size>"},
        {"[c=ff0000]red[/c]", "<color=#ff0000>red</color>"},
        {"[c=00ff00][b]Go[/b][/c] and [b]again[/b]", "<color=#00ff00><b>Go</b></color> and <b>again</b>"},
        {"[x]keep [u]this[/u]", "[x]keep [u]this[/u]"},
        {"no marks", "no marks"},
        {"", ""},
        {"[b unclosed", "[b unclosed"},
        {"[s=[b]x", "<size=[b>x"},       // as few characters as possible up to the first "]"
        {"[b\n] split", "[b\n] split"},  // a mark does not run over a line break
        {"[[b]]", "[[b]]"},
        {"[s=]", "<size=>"},
    };
    for (const auto& c : cases) EXPECT_EQ(CStrUtil::toRealStr(c.in), c.out) << c.in;
}

TEST(CStrUtilTest, LongTextsConvertQuickly) {
    // None of these brackets is ever closed. A search to the end of the text from each one would
    // cost about 200000 * 200000 / 2 = 20 billion steps, which the time limit below would expose.
    std::string open(200000, '[');
    std::string many;
    for (int i = 0; i < 2000; ++i) many += "[b]w[/b] [x] ";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(CStrUtil::toRealStr(open), open);
    const std::string converted = CStrUtil::toRealStr(many);
    EXPECT_EQ(converted.substr(0, 16), "<b>w</b> [x] <b>");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(CStrUtilTest, KnitStringFillsPlaceholdersByIndex) {
    const std::vector<std::string> texts = {"Ann", "5"};
    // An index may be used twice, and {2} has no value in a list of two, so it stays in the text
    // as written.
    EXPECT_EQ(CStrUtil::KnitString("{0} has {1} coins, {0}! {2}", texts), "Ann has 5 coins, Ann! {2}");
    const std::uint32_t numbers[] = {7u, 4000000000u};
    EXPECT_EQ(CStrUtil::KnitString("{1}/{0}", numbers), "4000000000/7");
    EXPECT_EQ(CStrUtil::KnitString("{0}", std::vector<std::string>{}), "{0}");
}

TEST(CStrUtilTest, ToStrJoinsValues) {
    const std::vector<int> ints = {1, 2, 3};
    EXPECT_EQ(CStrUtil::ToStr(", ", ints), "1, 2, 3");
    EXPECT_EQ(CStrUtil::ToStr("|", std::vector<std::string>{"a", "b"}), "a|b");
    EXPECT_EQ(CStrUtil::ToStr(",", std::vector<int>{}), "");
    const std::vector<int>* absent = nullptr;
    // A null list pointer joins to an empty text, just as an empty list does.
    EXPECT_EQ(CStrUtil::ToStr(",", absent), "");
    EXPECT_EQ(CStrUtil::ToStr(",", &ints), "1,2,3");
}

TEST(CStrUtilTest, IsNumbericTakesDigitStringsThatFit) {
    const struct {
        const char* in;
        bool ok;
        int value;
    } cases[] = {
        {"123", true, 123},
        {"007", true, 7},
        {"2147483647", true, 2147483647},
        {"", false, -1},
        {"-5", false, -1},
        {"+5", false, -1},
        {"12a", false, -1},
        {" 12", false, -1},
        {"2147483648", false, -1},
        {"99999999999999999999", false, -1},
    };
    for (const auto& c : cases) {
        // Starting from 42 shows that a refusal really writes -1 and does not leave the old value
        // in place.
        int result = 42;
        EXPECT_EQ(CStrUtil::isNumberic(c.in, result), c.ok) << c.in;
        EXPECT_EQ(result, c.value) << c.in;
    }
}

TEST(CStrUtilTest, ColourTags) {
    // 0.5 * 255 = 127.5 is rounded up to 128, hence the 80 in the tag.
    EXPECT_EQ(CStrUtil::EncodeColor("x", glm::vec4(1.f, 0.f, 0.5f, 1.f)), "<color=#FF0080FF>x</color>");
    // Channels are clamped to 0..1 first: 2 becomes FF and -1 becomes 00.
    EXPECT_EQ(CStrUtil::EncodeColor("x", glm::vec4(2.f, -1.f, 0.f, 0.f)), "<color=#FF000000>x</color>");
    EXPECT_EQ(CStrUtil::EncodeColor("x", "ff00aa80"), "<color=#ff00aa80>x</color>");
    // The text form needs eight hex digits, alpha included. Six digits, or a letter such as "g",
    // give the text back without a tag.
    EXPECT_EQ(CStrUtil::EncodeColor("x", "ff0000"), "x");
    EXPECT_EQ(CStrUtil::EncodeColor("x", "gg0000ff"), "x");

    EXPECT_EQ(CStrUtil::DecodeColor(CStrUtil::EncodeColor("bare", "12ABcdEF")), "bare");
    EXPECT_EQ(CStrUtil::DecodeColor("<color=#FF0000FF>a</color>b<color=#00FF00FF>c</color>"), "abc");
    // "red" is not a hex colour, so this does not count as a tag and nothing is removed, not even
    // the closing part.
    EXPECT_EQ(CStrUtil::DecodeColor("<color=#red>a</color>"), "<color=#red>a");
    EXPECT_EQ(CStrUtil::DecodeColor("<color=#FF00"), "<color=#FF00");
}

}  // namespace
