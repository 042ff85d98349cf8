/*
 * Checks how large amounts are shortened, written out, multiplied and scaled, with three decimal
 * digits to each unit. Amounts travel as decimal text where they may exceed 64 bits, and as a
 * float with a unit index elsewhere. The suffix list is static: it has built-in entries until Init
 * replaces them from the Unit table, which the config store must have loaded before. Both fixtures
 * therefore reset the statics around each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "game/config/ConfigMgr.h"
#include "game/data/LargeNumberModel.h"
#include "tests/support/EngineFixture.h"

namespace {

using game::LargeNumberModel;

class LargeNumberModelTest : public ::testing::Test {
protected:
    void SetUp() override { LargeNumberModel::ResetStatics(); }
    void TearDown() override { LargeNumberModel::ResetStatics(); }
};

TEST_F(LargeNumberModelTest, ShortDisplayForm) {
    // The unit is (digits - 1) / 3 and picks the suffix: 12345 has 5 digits, so unit 1 and
    // 12.345k. At most three decimals are kept, cut and not rounded (1999999 gives 1.999m), and
    // trailing zeros are dropped, so 1000500 ends up as 1m. With 22 digits the unit is 7, past the
    // seven entries 0 to 6.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"0", "0"},
        {"999", "999"},
        {"1000", "1k"},
        {"1001", "1.001k"},
        {"1010", "1.01k"},
        {"1500", "1.5k"},
        {"12345", "12.345k"},
        {"100000", "100k"},
        {"1000500", "1m"},
        {"1999999", "1.999m"},
        {"1230000000", "1.23b"},
        {"1234567890123", "1.234g"},
        {"1234567890123456", "1.234k"},                        // unit 5 repeats the letter of unit 1
        {"123456789012345678901", "123.456d"},                 // the last suffix of the list
        {"1234567890123456789012", "1234567890123456789012"},  // past the list: digits as they are
        {"-12345", "-12.345k"},
        {"-123", "-123"},
    };
    for (const auto& c : cases) EXPECT_EQ(LargeNumberModel::GetAbbreviationNumber(c.in), c.out) << c.in;
}

TEST_F(LargeNumberModelTest, FloatToWholeNumberText) {
    // Each unit moves the decimal point of the written number three places to the right, filling
    // up with zeros. That is why 0.5 with unit 1 gives 0500, and 0 with unit 3 gives its own zero
    // plus nine more. `trim` then cuts the fraction without rounding: 1234.5 becomes 1234.
    const struct {
        float title;
        int unit;
        bool trim;
        const char* out;
    } cases[] = {
        {1.5f, 1, true, "1500"},
        {0.5f, 1, true, "0500"},  // the leading zero stays
        {12.345f, 0, true, "12"},
        {12.345f, 0, false, "12.345"},
        {2.25f, 0, true, "2"},
        {2.25f, 0, false, "2.25"},
        {3.f, 2, true, "3000000"},
        {20.f, 0, true, "20"},
        {1.2345f, 1, true, "1234"},
        {1.2345f, 1, false, "1234.5"},
        {1.23456789f, 0, false, "1.234568"},  // seven significant digits
        {0.f, 3, true, "0000000000"},
        {-1.5f, 1, true, "-1500"},
        // The general format would switch to an exponent here; the digits are written out.
        {12345678.f, 0, true, "12345680"},
        {0.00005f, 2, true, "0000050"},
        // A negative unit goes below one.
        {1.5f, -1, false, "0.0015"},
        {1500.f, -1, true, "1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LargeNumberModel::GetFloatGold(c.title, c.unit, c.trim), c.out)
            << c.title << " unit " << c.unit << (c.trim ? " trimmed" : "");
}

TEST_F(LargeNumberModelTest, FloatToWholeNumberTextRefusesWhatItCannotWrite) {
    eng::LogCapture log;
    EXPECT_EQ(LargeNumberModel::GetFloatGold(std::numeric_limits<float>::infinity(), 1, true), "0");
    EXPECT_EQ(LargeNumberModel::GetFloatGold(std::nanf(""), 0, false), "0");
    EXPECT_EQ(log.Count(eng::LogLevel::Warning,
                        "[LargeNumberModel] GetFloatGold: the amount is not a finite number"),
              2);
    // A unit from a damaged record must not build a text of billions of digits.
    EXPECT_EQ(LargeNumberModel::GetFloatGold(1.f, 2000000000, true), "0");
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error,
                             "[LargeNumberModel] GetFloatGold: unit 2000000000 is out of range"));
}

TEST_F(LargeNumberModelTest, MultiplyBeyondSixtyFourBits) {
    EXPECT_EQ(LargeNumberModel::Multiplay("123456789012345678901234567890", "1000"),
              "123456789012345678901234567890000");
    EXPECT_EQ(LargeNumberModel::Multiplay("-2", "3"), "-6");
    EXPECT_EQ(LargeNumberModel::Multiplay("0", "99999999999999999999"), "0");

    eng::LogCapture log;
    for (const char* bad : {"12x", "", "-", "1 2", "0x10"}) {
        // Cleared each round, so that the single entry counted below belongs to this input alone.
        log.Clear();
        EXPECT_EQ(LargeNumberModel::Multiplay(bad, "2"), "0") << bad;
        EXPECT_EQ(log.Entries().size(), 1u) << bad;
    }
}

// The Unit table comes through the config store from a fixture folder.
class LargeNumberUnitTableTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        LargeNumberModel::ResetStatics();
    }
    void TearDown() override {
        // The statics outlive the engine, so suffixes taken from the table would otherwise reach
        // later tests.
        LargeNumberModel::ResetStatics();
        EngineTest::TearDown();
    }
    void LoadUnitTable() {
        StartEngine(Fixtures() + "/units");
        game::ConfigMgr::Instance().Init();
        // Loading goes on over several frames. The loop stops as soon as it is done and gives up
        // after 60, so a load that never ends fails the test instead of hanging it.
        for (int i = 0; i < 60 && !game::ConfigMgr::InitFinished(); ++i) Frames(1);
        ASSERT_TRUE(game::ConfigMgr::InitFinished());
    }
};

TEST_F(LargeNumberUnitTableTest, InitTakesTheSuffixesFromTheTable) {
    LoadUnitTable();
    LargeNumberModel::Init();
    EXPECT_EQ(LargeNumberModel::Extention, (std::vector<std::string>{"", "K", "M", "B", "T", "aa"}));
    EXPECT_EQ(LargeNumberModel::GetAbbreviationNumber("12345"), "12.345K");
    // 16 digits give unit 5, the last of the six suffixes.
    EXPECT_EQ(LargeNumberModel::GetAbbreviationNumber("1234567890123456"), "1.234aa");
    // Six suffixes cover 18 digits.
    EXPECT_EQ(LargeNumberModel::GetAbbreviationNumber("1234567890123456789"), "1234567890123456789");
}

TEST_F(LargeNumberUnitTableTest, InitWithoutTheTableKeepsTheList) {
    LargeNumberModel::Init();
    EXPECT_EQ(LargeNumberModel::Extention.size(), 7u);
    EXPECT_EQ(LargeNumberModel::Extention[1], "k");
    EXPECT_TRUE(log_->Contains(
        eng::LogLevel::Warning,
        "[LargeNumberModel] the Unit table is not loaded; the unit suffixes stay as they are"));
    // The list still holds k for unit 1, so an empty result shows that getUnit does not take its
    // answer from the list.
    EXPECT_EQ(LargeNumberModel::getUnit(1), "");
}

TEST_F(LargeNumberUnitTableTest, NormalisesFloatAndUnitAmounts) {
    LoadUnitTable();
    // An amount above 1000 is divided by 1000 and its unit raised until it is no longer above:
    // 1234567 becomes 1.234567 at unit 2. Rounding to one decimal comes last and promotes nothing,
    // so 999.96 ends as 1000 with unit 0. 5e8 at unit 4 takes two steps to 500 at unit 6, where
    // the suffix is empty.
    const struct {
        float num;
        int unit;
        float outNum;
        int outUnit;
        const char* suffix;
    } cases[] = {
        {1500.f, 0, 1.5f, 1, "K"},   {1234567.f, 0, 1.2f, 2, "M"},
        {1000.f, 0, 1000.f, 0, ""},  // exactly 1000 is not promoted
        {1000.5f, 1, 1.0f, 2, "M"},  {2.5f, 3, 2.5f, 3, "B"},
        {1.25f, 0, 1.3f, 0, ""},  // halves away from zero
        {1.15f, 0, 1.2f, 0, ""},  // on the decimal form, not the binary value 1.14999…
        {-1.25f, 0, -1.3f, 0, ""},   {0.04f, 0, 0.f, 0, ""},
        {999.96f, 0, 1000.f, 0, ""}, {5e8f, 4, 500.f, 6, ""},  // no row 6 in the table
    };
    for (const auto& c : cases) {
        const game::NumUnitInfo info = LargeNumberModel::converCostAndUnit(c.num, c.unit);
        EXPECT_FLOAT_EQ(info.num, c.outNum) << c.num;
        EXPECT_EQ(info.index, c.outUnit) << c.num;
        EXPECT_EQ(info.unitStr, c.suffix) << c.num;
    }

    const game::NumUnitInfo inf =
        LargeNumberModel::converCostAndUnit(std::numeric_limits<float>::infinity(), 2);
    // An infinite amount becomes 0 but keeps the unit it came with; dividing it would never bring
    // it below 1000.
    EXPECT_EQ(inf.num, 0.f);
    EXPECT_EQ(inf.index, 2);
    EXPECT_TRUE(log_->Contains(eng::LogLevel::Warning,
                               "[LargeNumberModel] converCostAndUnit: the amount is not a finite number"));
}

}  // namespace
