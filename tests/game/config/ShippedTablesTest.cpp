/*
 * Checks the CSV tables in the repository's config folder as raw files, through the loaded store
 * and as typed records. The first test runs the real start scene and compares the store with the
 * files line by line. The header test reads only the files, while the tests of row values call
 * LoadStore first, since Rows and getLine need loaded tables. The limits here are rules of game
 * balance and cross references, so an edit to a table can fail a test without any code change.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/assets/AssetLoader.h"
#include "game/config/ConfigRecords.h"
#include "tests/game/config/ConfigFixture.h"

namespace {

namespace fs = std::filesystem;
using game::ConfigMgr;

std::vector<std::string> Header(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string line;
    std::getline(in, line);
    // The file is opened in binary, so a CRLF line end leaves a "\r" that would otherwise stick to
    // the last column name.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (std::size_t p; (p = line.find(',', start)) != std::string::npos; start = p + 1)
        cells.push_back(line.substr(start, p - start));
    // The text after the last comma is a cell too: "Id,Language" gives one cell in the loop and
    // the second here. Quotes get no special treatment.
    cells.push_back(line.substr(start));
    return cells;
}

template <class T>
std::vector<std::string> FieldNames() {
    std::vector<std::string> names;
    game::ForEachField<T>([&names](const auto& f) { names.emplace_back(f.name); });
    return names;
}

class ShippedTablesTest : public config_test::ConfigTest {
protected:
    fs::path Dir() const { return fs::path(RepoAssets()) / "config"; }
    // Every row of a table as a record, in table order.
    template <class T>
    std::vector<T> Rows() {
        std::vector<T> out;
        const game::ConfigTable* t = mgr().getTable(std::string(T::TableName));
        // A fatal assertion cannot be used in a function that returns a value, so a missing table
        // is reported here and the caller gets an empty vector.
        EXPECT_NE(t, nullptr) << T::TableName;
        if (t)
            for (const auto& [key, row] : *t) out.push_back(ConfigMgr::DicToObject<T>(row));
        return out;
    }
};

TEST_F(ShippedTablesTest, TheStartSceneLoadsEveryTableWithoutAWarning) {
    std::string error;
    ASSERT_NE(engine().assets().LoadSceneNow("GameStart", eng::LoadSceneMode::Single, error), nullptr)
        << error;
    // The store loads while frames run; the InitFinished check below relies on ten being enough.
    Frames(10);
    const int asked = log_->IndexOf(" [ConfigMgr] Awake Get ConfigSettings");
    // Without this entry the order comparison on the next line would say nothing, so the test
    // stops here.
    ASSERT_GE(asked, 0);
    EXPECT_GT(log_->IndexOf("Config ok"), asked);
    ASSERT_TRUE(ConfigMgr::InitFinished());
    for (const auto& e : log_->Entries())
        EXPECT_FALSE(e.level != eng::LogLevel::Info && e.text.find("[ConfigMgr") != std::string::npos)
            << e.text;

    // Every table is there with all of its lines (the foreign language packages excepted).
    int tables = 0;
    for (const auto& entry : fs::directory_iterator(Dir())) {
        if (entry.path().extension() != ".csv") continue;
        const std::string name = entry.path().stem().string();
        // Only the Chinese package is expected in the store, so LanguagePackage_us and its like
        // are skipped, not counted as missing.
        if (name.find("LanguagePackage") != std::string::npos && name != "LanguagePackage_cn") continue;
        SCOPED_TRACE(name);
        std::ifstream in(entry.path(), std::ios::binary);
        int lines = 0;
        // Counts up to the first empty line or the end of the file. The header is included, which
        // is why the comparisons below use lines - 1.
        for (std::string line; std::getline(in, line) && !line.empty();) ++lines;
        EXPECT_EQ(ConfigMgr::Instance().getTableLength(name), lines - 1);
        const game::ConfigTable* t = ConfigMgr::Instance().getTable(name);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(static_cast<int>(t->size()), lines - 1);
        ++tables;
    }
    // An empty or nearly empty folder would pass the loop with hardly a check made; this lower
    // bound prevents that.
    EXPECT_GE(tables, 15);
}

TEST_F(ShippedTablesTest, HeadersAreTheColumnsOfTheirRecords) {
    std::set<std::string> withRecord;
    std::apply(
        [&](auto... r) {
            auto check = [&](auto rec) {
                using T = decltype(rec);
                const fs::path file = Dir() / (std::string(T::TableName) + ".csv");
                // A record type may have no file. The return leaves only this lambda call, so the
                // remaining types are still checked.
                if (!fs::exists(file)) return;
                SCOPED_TRACE(file.filename().string());
                withRecord.insert(std::string(T::TableName));
                // Compares order as well as names: swapping two columns in the file fails even
                // though the same names are present.
                EXPECT_EQ(Header(file), FieldNames<T>());
            };
            (check(r), ...);
        },
        game::AllConfigRecords{});
    // Absent files were skipped above, so this list is what makes the loss of a needed table fail.
    for (const char* name : {"Global", "Unit", "LevelUp01", "SpeedUp01", "PeopleLimit01", "ADMultipleItem",
                             "Ability", "AbilityEx", "Skill", "Buff", "Missile", "ActionConfig", "Equip"})
        EXPECT_TRUE(withRecord.count(name)) << name;
    const std::vector<std::string> ui = {"Id",     "uiAssetsName", "uiName",    "uiScriptName",
                                         "uiMode", "uiWindowType", "uiMaskType"};
    EXPECT_EQ(Header(Dir() / "UISettings.csv"), ui);
    for (const char* lang : {"LanguagePackage_cn.csv", "LanguagePackage_us.csv"})
        EXPECT_EQ(Header(Dir() / lang), (std::vector<std::string>{"Id", "Language"})) << lang;
}

// Prices of consecutive levels: each a little further away than the last.
void ExpectGeometric(const std::vector<long long>& values, const char* what) {
    // Each value must be 1.05 to 1.17 times the one before: 100 to 110 passes, 100 to 120 fails. A
    // zero in the middle fails as well. The assertion on the length leaves only this helper, so
    // the caller goes on with its other curves.
    SCOPED_TRACE(what);
    ASSERT_GE(values.size(), 10u);
    for (std::size_t i = 1; i < values.size(); ++i) {
        const double ratio = static_cast<double>(values[i]) / static_cast<double>(values[i - 1]);
        EXPECT_TRUE(ratio >= 1.05 && ratio <= 1.17)
            << "step " << i << ": " << values[i - 1] << " -> " << values[i];
    }
}

TEST_F(ShippedTablesTest, ProgressionStartsAffordableAndGrowsGeometrically) {
    LoadStore();
    const auto start = ConfigMgr::DicToObject<game::GlobalInfo>(mgr().getLine(8, "Global"));
    ASSERT_TRUE(start.has_value());

    std::vector<long long> people, speed, exp, reward;
    int level = 0;
    for (const auto& r : Rows<game::PeopleLimit01Info>()) {
        EXPECT_EQ(r.Index, ++level);
        // A level's price is its base plus its index times the increase. The cast comes before the
        // multiplication, so the product is formed in 64 bits and cannot overflow an int.
        people.push_back(r.BaseMoney + static_cast<long long>(r.Index) * r.IncreaseMoney);
    }
    EXPECT_LE(people.at(0), start->value);  // the first boat can be bought at once
    // ... and is the cheapest upgrade at the start, so that no player spends the starting money
    // on buildings before any tourist comes.
    const auto firstBuild = ConfigMgr::DicToObject<game::Building01Info>(mgr().getLine(1, "Building01"));
    ASSERT_TRUE(firstBuild.has_value());
    // This is the same price formula with index 1, so both sides compare the first purchase.
    EXPECT_LT(people.at(0), firstBuild->BaseMoney + firstBuild->IncreaseMoney);
    level = 0;
    for (const auto& r : Rows<game::SpeedUp01Info>()) {
        // The pre-increment demands that indexes run 1, 2, 3 without gap or repeat, in table
        // order.
        EXPECT_EQ(r.Index, ++level);
        speed.push_back(r.BaseMoney + static_cast<long long>(r.Index) * r.IncreaseMoney);
    }
    level = 0;
    for (const auto& r : Rows<game::LevelUp01Info>()) {
        EXPECT_EQ(r.Id, ++level);
        exp.push_back(r.ExpNeed);
        reward.push_back(r.LvReward);
    }
    // The first boat is priced on its own; the curve starts after it.
    ExpectGeometric(std::vector<long long>(people.begin() + 1, people.end()), "people prices");
    ExpectGeometric(speed, "speed prices");
    ExpectGeometric(exp, "experience needed");
    ExpectGeometric(reward, "level rewards");

    // No tourist before the first people upgrade; limits and speed only grow.
    const auto limits = Rows<game::PeopleLimit01Info>();
    // Row 0 is the state before any upgrade, so its limit must be exactly 0 and the next row must
    // open the game to tourists.
    EXPECT_EQ(limits.at(0).MaxPeople, 0);
    EXPECT_GT(limits.at(1).MaxPeople, 0);
    const auto speeds = Rows<game::SpeedUp01Info>();
    EXPECT_EQ(speeds.at(0).MoveSpeed, 0);
    // Strictly greater: two neighbouring rows with the same limit fail, since that upgrade would
    // be paid for nothing.
    for (std::size_t i = 1; i < limits.size(); ++i) EXPECT_GT(limits[i].MaxPeople, limits[i - 1].MaxPeople);
    for (std::size_t i = 1; i < speeds.size(); ++i) EXPECT_GT(speeds[i].MoveSpeed, speeds[i - 1].MoveSpeed);
}

TEST_F(ShippedTablesTest, BattleRowsReferToRowsThatExistAndCoverEveryRule) {
    LoadStore();
    // The ids of buffs and missiles are gathered first, because the skill rows further down are
    // checked against these sets.
    std::set<int> buffs, missiles;
    std::set<std::string> effectTypes;
    std::set<int> sources;
    for (const auto& b : Rows<game::BuffInfo>()) {
        buffs.insert(b.Id);
        effectTypes.insert(b.EffectType.value_or(""));
        sources.insert(b.AttSource);
        EXPECT_TRUE(b.AttSourceID == "Atk" || b.AttSourceID == "HPMaxBattle") << b.Id;
    }
    for (const auto& m : Rows<game::MissileInfo>()) {
        missiles.insert(m.Id);
        EXPECT_FALSE(m.MissilePrefab.value_or("").empty()) << m.Id;
    }
    // Equality works both ways: an effect type that no row uses any more fails, and so does a new
    // one not listed here.
    EXPECT_EQ(effectTypes, (std::set<std::string>{"Damage", "Dot", "HpNow"}));
    EXPECT_EQ(sources, (std::set<int>{1, 2}));

    std::set<int> ids, types;
    // Each flag needs only one matching skill row. They keep the tables from losing the last row
    // that exercises a rule.
    bool wave = false, trigger7 = false, critical = false;
    for (const auto& s : Rows<game::SkillInfo>()) {
        SCOPED_TRACE(s.Id);
        ids.insert(s.Id);
        types.insert(s.SkillType);
        // An id of 0 stands for no reference; any other value must be a key collected above.
        EXPECT_TRUE(s.Buff1Id == 0 || buffs.count(s.Buff1Id));
        EXPECT_TRUE(s.Missile == 0 || missiles.count(s.Missile));
        wave |= s.Id < 2000 && s.SkillChange == 1000 && s.Missile != 0;
        trigger7 |= s.Trigger == 7 && s.Buff1Id != 0;
        // Both ends are excluded, so a row with TriggerProb 0 or 10000 does not count for this
        // flag.
        critical |= s.SkillType == 7 && s.UseRule == 9 && s.TriggerProb > 0 && s.TriggerProb < 10000;
        if (s.SkillType == 8 || s.Id == 1030) {
            EXPECT_NE(s.Missile, 0);
        }
    }
    for (int id : {1030, 2001, 2004, 2014, 2023, 2025}) EXPECT_TRUE(ids.count(id)) << id;
    for (int type : {1, 4, 7, 8}) EXPECT_TRUE(types.count(type)) << type;
    EXPECT_TRUE(wave && trigger7 && critical);
    for (int dot : {20040, 20250})
        EXPECT_EQ(ConfigMgr::DicToObject<game::BuffInfo>(mgr().getLine(dot, "Buff"))->EffectType, "Dot")
            << dot;
    // The attack sounds are loaded by the row keys.
    for (const auto& a : Rows<game::ActionConfigInfo>()) EXPECT_FALSE(a.Id.value_or("").empty());
}

TEST_F(ShippedTablesTest, EveryPageHasItsRowAndBothLanguagesTheSameKeys) {
    LoadStore();
    const char* pages[] = {"UILoading",     "UIMainMenu", "UIMap",        "UIStage",     "UIStageDetials",
                           "UIStageResult", "UISetting",  "UIStatistics", "UILevelUpPop"};
    // Ids start at 1 and the array at 0, so id 1 is UILoading and id 9 is UILevelUpPop. Reordering
    // the array or the table rows breaks the pairing.
    for (int id = 1; id <= 9; ++id) {
        SCOPED_TRACE(pages[id - 1]);
        for (const char* col : {"uiAssetsName", "uiName", "uiScriptName"})
            EXPECT_EQ(mgr().getValue(id, col, "UISettings"), pages[id - 1]) << col;
        EXPECT_EQ(mgr().getValue(id, "uiMode", "UISettings"), "1");
    }
    EXPECT_EQ(mgr().getValue(2, "uiWindowType", "UISettings"), "1");
    // The pages that close themselves are popups, so the main menu under them stays shown.
    for (int id : {7, 8, 9}) EXPECT_EQ(mgr().getValue(id, "uiWindowType", "UISettings"), "2") << id;

    // The foreign package is not loaded: read both files the way the store does.
    auto keys = [this](const std::string& table) {
        // Opened in binary so that getData receives the bytes as they are in the file, line ends
        // included.
        std::ifstream in(Dir() / (table + ".csv"), std::ios::binary);
        const std::string text(std::istreambuf_iterator<char>(in), {});
        std::vector<std::string> out;
        for (const auto& [key, row] : mgr().getData(table, text)) out.push_back(key);
        return out;
    };
    const auto cn = keys("LanguagePackage_cn");
    // Two empty lists would compare equal below, so a minimum size is demanded first.
    EXPECT_GE(cn.size(), 10u);
    EXPECT_EQ(cn, keys("LanguagePackage_us"));
}

}  // namespace
