/*
 * Checks how table text becomes rows, how the store looks rows up and how a row fills a typed
 * record. The store tests write CSV files, load them over several frames and compare the rows,
 * values and warnings. The record tests mostly hand text straight to getData and need no load.
 * Keys are compared as text, and the first column is the key whatever its name is.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include "engine/assets/AssetLoader.h"
#include "game/config/AbilityExInfo.h"
#include "game/config/GlobalInfo.h"
#include "game/config/LevelUp01Info.h"
#include "game/config/SkillInfo.h"
#include "game/framework/ECoreEventType.h"
#include "game/framework/EventMgr.h"
#include "tests/game/config/ConfigFixture.h"

namespace {

using config_test::ConfigTest;
using Cells = std::vector<std::pair<std::string, std::string>>;

// Keeps the column order of the row, so a comparison also notices columns that come out in the
// wrong place.
Cells CellsOf(const game::ConfigRow& row) {
    Cells out;
    for (const auto& [name, cell] : row) out.emplace_back(name, std::string(cell));
    return out;
}

struct ParseCase {
    const char* table;
    const char* text;
    // Counts the data lines read, not the rows kept. EmptyIndex and TwinKey both have three lines
    // and keep two rows, yet their length is 3.
    int length;                                       // getTableLength once loaded
    // Where a key comes twice, the first line is kept: TwinKey ends with 1,x and not 1,y.
    std::vector<std::pair<std::string, Cells>> rows;  // in table order
    // A fault in the header can be reported once for each line: NoKeyName has two data lines and
    // gives the same warning twice.
    std::vector<std::string> warnings;                // in order
};

// Every rule of the table reader, each in a table of its own, loaded through the store.
const std::vector<ParseCase>& ParseCases() {
    // Built once on first use, so the returned reference stays valid and the repeated loops below
    // see the same cases.
    static const std::vector<ParseCase> cases = {
        {"Plain",
         "Id,Name,Lv\n1,a,3\n2,b,4\n",
         2,
         {{"1", {{"Id", "1"}, {"Name", "a"}, {"Lv", "3"}}}, {"2", {{"Id", "2"}, {"Name", "b"}, {"Lv", "4"}}}},
         {}},
        {"EmptyIndex",
         "Id,A\n1,x\n,y\n3,z\n",
         3,
         {{"1", {{"Id", "1"}, {"A", "x"}}}, {"3", {{"Id", "3"}, {"A", "z"}}}},
         {"[ConfigMgr. getData] Empty Index EmptyIndex, 2"}},
        {"NoKeyName",
         ",A\n1,x\n2,y\n",
         2,
         {{"1", {{"A", "x"}}}, {"2", {{"A", "y"}}}},
         {"[ConfigMgr. getData] Empty key NoKeyName , 0", "[ConfigMgr. getData] Empty key NoKeyName , 0"}},
        // The first column of a name wins; a line too short to reach the repeat gives no warning.
        {"TwinColumn",
         "Id,A,A,B\n1,x,y,z\n2,p\n",
         2,
         {{"1", {{"Id", "1"}, {"A", "x"}, {"B", "z"}}}, {"2", {{"Id", "2"}, {"A", "p"}}}},
         {"[ConfigMgr. getData] TwinColumn , A"}},
        {"TwinKey",
         "Id,A\n1,x\n1,y\n2,z\n",
         3,
         {{"1", {{"Id", "1"}, {"A", "x"}}}, {"2", {{"Id", "2"}, {"A", "z"}}}},
         {"[ConfigMgr. getData] <color=red>TwinKey </color>, 2, 1,x"}},
        // Cells as they stand: empty, blank, quoted; an empty name past the first is a name.
        {"RawCells",
         "Id,,B,C\n1,, \"q\" ,\n",
         1,
         {{"1", {{"Id", "1"}, {"", ""}, {"B", " \"q\" "}, {"C", ""}}}},
         {}},
        // Short lines get the columns they reach; cells past the header are dropped.
        {"Ragged",
         "Id,A,B\n1\n2,x,y,extra,more\n",
         2,
         {{"1", {{"Id", "1"}}}, {"2", {{"Id", "2"}, {"A", "x"}, {"B", "y"}}}},
         {}},
        // "\n", "\r\n" and "\r" end lines; the first empty line ends the table.
        {"LineEnds",
         "Id,A\r\n1,x\r2,y\n3,z\r\n\r\n4,w\n",
         3,
         {{"1", {{"Id", "1"}, {"A", "x"}}},
          {"2", {{"Id", "2"}, {"A", "y"}}},
          {"3", {{"Id", "3"}, {"A", "z"}}}},
         {}},
        {"HeaderOnly", "Id,A\n\n1,x\n", 0, {}, {}},
        {"ByteOrderMark", "\xEF\xBB\xBFId,A\n1,x\n", 1, {{"1", {{"Id", "1"}, {"A", "x"}}}}, {}},
        {"NoHeader", "\nId,A\n1,x\n", 0, {}, {}},
    };
    return cases;
}

class ConfigParseTest : public ConfigTest {};

// All cases are loaded together in one store, so each table must also come through unharmed by the
// odd ones next to it.
TEST_F(ConfigParseTest, TablesFollowTheReadingRulesWithTheirWarnings) {
    std::map<std::string, std::string> files;
    for (const auto& c : ParseCases()) files[c.table] = c.text;
    UseTables(files);
    LoadStore();
    std::map<std::string, std::vector<std::string>> warnings;
    // Warnings are gathered for every table before the checking loop, because that loop clears the
    // log. They are picked by table name as a whole word, so the names in the cases must differ.
    for (const auto& c : ParseCases()) warnings[c.table] = Warnings(c.table);
    for (const auto& c : ParseCases()) {
        SCOPED_TRACE(c.table);
        EXPECT_EQ(warnings[c.table], c.warnings);
        EXPECT_EQ(mgr().getTableLength(c.table), c.length);
        // With the log emptied, the warnings read below come from the getTable call alone.
        log_->Clear();
        const game::ConfigTable* t = mgr().getTable(c.table);
        // A table without rows is not available from getTable, which returns null and warns. Its
        // length is still answered with 0.
        if (c.rows.empty()) {
            EXPECT_EQ(t, nullptr);
            EXPECT_EQ(Warnings(),
                      std::vector<std::string>{"[ConfigMgr] " + std::string(c.table) + " cant find"});
            continue;
        }
        ASSERT_NE(t, nullptr);
        std::vector<std::pair<std::string, Cells>> rows;
        // Rows are copied out in table order, so the comparison covers the order of the keys too.
        for (const auto& [key, row] : *t) rows.emplace_back(key, CellsOf(row));
        EXPECT_EQ(rows, c.rows);
    }
}

TEST_F(ConfigParseTest, LookupsByKeyColumnAndTable) {
    // Keys need not be numbers: CostPower is a row key like 7 and 8.
    UseTables({{"Global", "Id,name,value\n7,seven,1.5\n8,eight,1000\nCostPower,p,1.07\n"}});
    // Before the store has finished: nothing, and no message.
    EXPECT_EQ(mgr().getTableLength("Global"), -1);
    EXPECT_EQ(mgr().getTable("Global"), nullptr);
    EXPECT_EQ(mgr().getLine(8, "Global"), nullptr);
    EXPECT_TRUE(Warnings().empty());

    int announced = 0;
    // The listener has to be in place before loading starts. The event data is summed, so a second
    // event carrying 1 would raise the total to 2.
    game::EventMgr::AddEventListener<int>(
        game::ECoreEventType::EID_ConfigMgrInit,
        game::EventMgr::CoreEventDelegate<int>(
            this, [&](const game::CoreEvent<int>& e) { announced += e.Data(); }));
    LoadStore();
    EXPECT_EQ(announced, 1);

    // Comparing pointers shows that both calls reach the very same row: the number 7 is looked up
    // as the text "7". The text "07" is a different key and finds nothing.
    EXPECT_EQ(mgr().getLine(7, "Global"), mgr().getLine("7", "Global"));
    ASSERT_NE(mgr().getLine(7, "Global"), nullptr);
    EXPECT_EQ(mgr().getLine("07", "Global"), nullptr);
    EXPECT_EQ(mgr().getValue(8, "value", "Global"), "1000");
    EXPECT_EQ(mgr().getValue("CostPower", "value", "Global"), "1.07");
    EXPECT_EQ(mgr().getValue(8, "Value", "Global"), std::nullopt);  // names are case-sensitive
    // A missing row or column gives an empty result quietly, while a missing table also logs a
    // warning.
    EXPECT_EQ(mgr().getValue(9, "value", "Global"), std::nullopt);
    EXPECT_TRUE(Warnings().empty());
    EXPECT_EQ(mgr().getValue(8, "value", "Nope"), std::nullopt);
    EXPECT_EQ(Warnings(), std::vector<std::string>{"[ConfigMgr] Nope cant find"});
    EXPECT_EQ(mgr().getTableLength("Nope"), 0);

    // The integer of a fraction is 0 while the cell itself is kept as written.
    EXPECT_EQ(game::ConfigMgr::DicToObject<game::GlobalInfo>(mgr().getLine(7, "Global"))->value, 0);
    // No row has the key 9, so getLine gives null, and DicToObject turns null into an empty
    // result.
    EXPECT_EQ(game::ConfigMgr::DicToObject<game::GlobalInfo>(mgr().getLine(9, "Global")), std::nullopt);
}

TEST_F(ConfigParseTest, OnlyTheCurrentLanguageAndNonEmptyTablesAreLoaded) {
    // Three tables must be skipped: the two language tables that are not the current one, and the
    // file with no text at all. The current language is cn here without the test setting it.
    UseTables({{"LanguagePackage_cn", "Id,Language\nHi,你好\n"},
               {"LanguagePackage_us", "Id,Language\nHi,Hello\n"},
               {"LanguagePackage", "Id,Language\nHi,?\n"},
               {"Empty", ""},
               {"Unit", "UnitID,Abbreviation\n0,\n1,k\n"}});
    LoadStore();
    EXPECT_EQ(mgr().getValue("Hi", "Language", "LanguagePackage_cn"), "你好");
    for (const char* skipped : {"LanguagePackage_us", "LanguagePackage", "Empty"}) {
        SCOPED_TRACE(skipped);
        EXPECT_EQ(mgr().getTable(skipped), nullptr);
        EXPECT_EQ(mgr().getTableLength(skipped), 0);
    }
    // The key column of this table is called UnitID, which shows that the first column is used and
    // not one named Id.
    EXPECT_EQ(mgr().getValue(1, "Abbreviation", "Unit"), "k");
}

TEST_F(ConfigParseTest, ATableThatCannotBeLoadedDoesNotHoldUpTheOthers) {
    UseTables({{"Gone", "Id\n1\n"}, {"Kept", "Id,A\n1,x\n"}});
    // The order matters: the assets are listed while Gone.csv still exists, and the file is
    // removed afterwards. The store therefore tries to load it and fails, which is the case wanted
    // here.
    ASSERT_TRUE(engine().assets().InitializeNow());
    std::filesystem::remove(dir_->path() + "/config/Gone.csv");
    // LoadStore itself asserts that the store finishes, so a failed table that blocked the rest
    // would be caught here.
    LoadStore();
    EXPECT_EQ(mgr().getValue(1, "A", "Kept"), "x");
    // Just the start of the message is compared, so the rest of its text is free to vary.
    bool reported = false;
    for (const auto& e : log_->Entries())
        reported |= e.level == eng::LogLevel::Error && e.text.find("[ConfigMgr] table Gone") == 0;
    EXPECT_TRUE(reported);
}

TEST_F(ConfigParseTest, WithoutAnyTableTheStoreNeverFinishes) {
    UseTables({});
    // Init is called directly because LoadStore would fail the test when the store does not
    // finish.
    mgr().Init();
    Frames(5);
    EXPECT_FALSE(game::ConfigMgr::InitFinished());
    EXPECT_TRUE(log_->Contains(eng::LogLevel::Error, "[ConfigMgr] no table is labelled config"));
}

TEST_F(ConfigParseTest, ASecondInitLoadsOneFreshRound) {
    UseTables({{"Kept", "Id,A\n1,x\n"}});
    int announced = 0;
    game::EventMgr::AddEventListener<int>(
        game::ECoreEventType::EID_ConfigMgrInit,
        game::EventMgr::CoreEventDelegate<int>(this, [&](const game::CoreEvent<int>&) { ++announced; }));
    mgr().Init();
    Frames(1);
    // The first round must not announce itself any more once the second has begun, or the count
    // below would be 2.
    mgr().Init();  // while the first round is still on its way
    // Runs a fixed number of frames instead of stopping at the first finish, so that a late second
    // event would still be counted.
    for (int i = 0; i < 10; ++i) Frames(1);
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(mgr().getValue(1, "A", "Kept"), "x");
}

// ---- Records from rows ----

class DicToObjectTest : public ConfigTest {};

TEST_F(DicToObjectTest, IntegerCellsReadAsDecimalOrZero) {
    // Blanks around the number and a single sign are accepted. Anything else in the cell makes the
    // whole value 0, so "12a" does not give 12. Numbers outside 32 bits also give 0 and are not
    // cut to the nearest limit. The lowest value is written as -2147483647 - 1 because 2147483648
    // does not fit in a 32-bit int.
    const std::pair<const char*, std::int32_t> cases[] = {
        {"42", 42},
        {" 42 ", 42},
        {"\t-3\t", -3},
        {"+7", 7},
        {"007", 7},
        {"-0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"", 0},
        {" ", 0},
        {"-", 0},
        {"+-5", 0},
        {"- 5", 0},
        {"5 5", 0},
        {"1.5", 0},
        {"1e3", 0},
        {"0x10", 0},
        {"12a", 0},
        {"abc", 0},
        {"2147483648", 0},
        {"-2147483649", 0},
        {"99999999999999999999", 0},
    };
    // Each case becomes one row with its index as the key, so row i of the table belongs to case
    // i.
    std::string text = "Id,ExpNeed\n";
    for (std::size_t i = 0; i < std::size(cases); ++i)
        text += std::to_string(i) + "," + cases[i].first + "\n";
    // getData parses the text at once, so neither files nor a loaded store are needed.
    const game::ConfigTable table = mgr().getData("LevelUp01", text);
    // The loop reads rows by position, so the test stops here if a line was lost.
    ASSERT_EQ(table.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(std::string("cell \"") + cases[i].first + "\"");
        EXPECT_EQ(game::ConfigMgr::DicToObject<game::LevelUp01Info>(table.at(i).second).ExpNeed,
                  cases[i].second);
    }
}

TEST_F(DicToObjectTest, ColumnsMatchFieldsByExactName) {
    // An empty column name, unknown and wrongly cased columns are passed over; texts are kept
    // as written; a field with no column keeps its initial value (no text at all).
    const game::ConfigTable table =
        mgr().getData("Skill", "Id,,Name,name,Bogus,SpellEffect,SkillType,Des\n2004,x, Acid Cloud ,y,z,,4\n");
    ASSERT_EQ(table.size(), 1u);
    // Given a row, DicToObject returns the record itself. Given a pointer to a row, as with Find
    // below, it returns an optional that is empty for null.
    const auto skill = game::ConfigMgr::DicToObject<game::SkillInfo>(table.at(0).second);
    game::SkillInfo expected;
    expected.Id = 2004;
    expected.Name = " Acid Cloud ";
    // The line has this cell, but it is empty, so the field holds an empty text. Des has no cell
    // at all and holds no value.
    expected.SpellEffect = "";
    expected.SkillType = 4;
    EXPECT_EQ(skill, expected);
    EXPECT_FALSE(skill.Des.has_value());  // the line is too short to reach it

    // A table keyed by a column that is not called Id.
    const game::ConfigTable bands = mgr().getData("AbilityEx", "LvStart,LvEnd,BaseVal\n10,24,2\n");
    // The row is found by the text of its first column, LvStart, so the band from 10 to 24 has the
    // key "10".
    const auto band = game::ConfigMgr::DicToObject<game::AbilityExInfo>(bands.Find("10"));
    ASSERT_TRUE(band.has_value());
    EXPECT_EQ(std::make_tuple(band->LvStart, band->LvEnd, band->BaseVal), std::make_tuple(10, 24, 2));
}

TEST(ConfigRowTest, RowsBuiltByHandBehaveLikeParsedOnes) {
    auto& mgr = game::ConfigMgr::Instance();
    // The header has two columns, so the third cell "b" is dropped and the row is Id 3, Name a.
    const game::ConfigTable parsed = mgr.getData("T", "Id,Name\n3,a,b\n");
    game::ConfigRow row;
    EXPECT_TRUE(row.TryAdd("Id", "3"));
    // Cells set by hand are not parsed, so a comma stays part of the text.
    EXPECT_TRUE(row.TryAdd("Name", "x,y"));
    // TryAdd leaves an existing column alone and returns false, whereas Set below replaces its
    // value.
    EXPECT_FALSE(row.TryAdd("Name", "other"));
    EXPECT_EQ(row.Find("Name"), "x,y");
    row.Set("Name", "a");
    EXPECT_EQ(row, parsed.at(0).second);

    // A parsed row changed by hand leaves the rows it shared its columns with alone.
    game::ConfigRow copy = parsed.at(0).second;
    // Set also adds a column that is not there yet, which takes the copy from two columns to
    // three.
    copy.Set("Extra", "1");
    EXPECT_EQ(copy.size(), 3u);
    EXPECT_FALSE(parsed.at(0).second.Contains("Extra"));
    // There is no fixture to clean up after this test, so the game state is reset by hand. The
    // checks above do not stop the test when they fail, so this line is still reached.
    testing_support::ResetGameState();
}

}  // namespace
