/*
 * Drives the shop and skill records of the player's data through DataMgr and through ShopData and
 * SkillData objects built directly, and checks both the values in memory and the JSON files in the
 * Player folder. A record is saved, the file is read as text or by a fresh object, and the two
 * must agree. Shop items carry a start time and a length; the refresh drops those that are over
 * and multiplies the rest into the attack sum that the skills add up to. Attack and cost are a
 * number plus a unit, where each unit is a thousand times the one below.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/data/DataMgr.h"
#include "game/data/FileSystem.h"
#include "game/data/ShopData.h"
#include "game/data/SkillData.h"
#include "game/framework/ECoreEventType.h"
#include "tests/game/data/PlayerDataFixture.h"

namespace {

using game::DataMgr;
using game::ECoreEventType;
using game::MySkillAtk;
using game::MySkillInfo;
using game::ShopItemInfo;
using player_data_test::PlayerDataTest;

// A default-built sys_seconds is the epoch, so this is the present time on the same scale as
// itemActiveTime.
std::int64_t Now() {
    return DataMgr::SecondsSince(std::chrono::sys_seconds{});
}

// Binary mode keeps the bytes as they are on disk, so kept text can be compared exactly. A file
// that cannot be opened reads as an empty string.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// startedAgo moves the start into the past: Item(1, 1000, 10, 5) began 1000 s ago and ran for 10
// s, so it has been over for 990 s.
ShopItemInfo Item(int id, std::int64_t startedAgo, int seconds, int multiple, bool active = true) {
    ShopItemInfo s;
    s.itemID = id;
    s.isActive = active;
    s.itemActiveTime = Now() - startedAgo;
    s.COUNTDOWN_TIME = seconds;
    s.atkMultiple = multiple;
    return s;
}

// Builds a learned skill at level 1. The attack counts in the given unit, so Skill(0.5f, 1) is
// half a thousand, which is 500.
MySkillInfo Skill(float atk, int unit, float cost = 0.f, int costUnitNext = 0) {
    MySkillInfo s;
    s.skillLv = 1;
    s.isGet = true;
    s.curAtk = atk;
    s.costUnit = unit;
    s.nextLvUpCost = cost;
    s.newxtLvUpUnit = costUnitNext;
    return s;
}

TEST_F(PlayerDataTest, ShopFileLivesInThePlayerFolderAndSurvivesARestart) {
    DataMgr& d = data();
    d.Init();
    const std::string path = d.shopData().shopDicPath();
    EXPECT_EQ(path, data_->path() + "/Player/ShopDic.json");
    EXPECT_TRUE(log_->Contains(eng::LogLevel::Warning, "shopDic not found in  " + path));
    EXPECT_TRUE(
        log_->Contains(eng::LogLevel::Warning, "SkillDic not found in  " + d.skillData().skillDicPath()));

    // Kept in a variable because its start time comes from the clock and is needed again in the
    // expected text below.
    const ShopItemInfo item = Item(2, 0, 600, 3);
    d.shopData().saveShopItemInfo(2, item);
    d.skillData().saveSkillInfo(1002, Skill(1.5f, 1, 2.5f, 1));
    const auto file = nlohmann::ordered_json::parse(ReadText(path));
    // Parsing and dumping both sides removes differences in spacing, while ordered_json keeps the
    // keys in file order, so the order of the fields is checked as well.
    EXPECT_EQ(file.dump(), nlohmann::ordered_json::parse(R"({"ShopDic": {"2": {"itemID": 2, "isActive": true,
        "itemActiveTime": )" + std::to_string(item.itemActiveTime) +
                                                         R"(, "COUNTDOWN_TIME": 600, "atkMultiple": 3}}})")
                               .dump());
    // No temporary file is left beside it.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(data_->path() + "/Player"))
        files += e.is_regular_file();
    // One file for the shop and one for the skills; a third would be a leftover of the saving.
    EXPECT_EQ(files, 2);

    Restart();
    DataMgr& again = data();
    again.Init();
    EXPECT_EQ(again.shopData().getShopItemInfo(2).COUNTDOWN_TIME, 600);
    EXPECT_EQ(again.skillData().getSkillInfo(1002), Skill(1.5f, 1, 2.5f, 1));
    // Unknown ids answer new records that are not stored.
    EXPECT_EQ(again.shopData().getShopItemInfo(9).itemID, 9);
    EXPECT_EQ(again.shopData().getShopItemInfo(9).atkMultiple, 1);
    EXPECT_FALSE(again.shopData().HasShopItem(9));
    EXPECT_EQ(again.skillData().getSkillInfo(9), MySkillInfo{});
    // Removing or activating an id without a record must neither fail nor create one.
    again.shopData().removeShopItemInfo(9);
    again.shopData().activeShopItem(9);
    EXPECT_FALSE(again.shopData().HasShopItem(9));
}

TEST_F(PlayerDataTest, FilesOfAnOlderVersionMoveOutOfTheReachOfPatches) {
    // Where older versions kept them: inside the folder the patch manifest writes to.
    const std::string assets = data_->path() + "/AssetsAndroid/";
    // The record leaves out most of its fields, so this also checks that a partial record is
    // accepted.
    testing_support::WriteFile(assets, "ShopDic.json",
                               R"({"ShopDic": {"4": {"itemID": 4, "COUNTDOWN_TIME": 70}}})");
    testing_support::WriteFile(assets, "SkillDic.json", R"({"SkillDic": {"1001": {"skillLv": 3}}})");
    testing_support::WriteFile(assets, "SkillDic.json.unreadable", "kept text");
    {
        // Building the two objects without DataMgr and reading from them is enough to bring the
        // files over.
        game::ShopData shop;
        game::SkillData skills;
        EXPECT_EQ(shop.getShopItemInfo(4).COUNTDOWN_TIME, 70);
        EXPECT_EQ(skills.getSkillInfo(1001).skillLv, 3);
    }
    EXPECT_FALSE(std::filesystem::exists(assets + "ShopDic.json"));
    EXPECT_FALSE(std::filesystem::exists(assets + "SkillDic.json"));
    // Text set aside as unreadable moves along with the file it belongs to.
    EXPECT_EQ(ReadText(data_->path() + "/Player/SkillDic.json.unreadable"), "kept text");
    // A patch file of the same name lands in the asset folder and changes nothing of the player's.
    testing_support::WriteFile(assets, "ShopDic.json", R"({"ShopDic": {}})");
    // A fresh object holds nothing from the first one, so the 70 can only come from the file in
    // the Player folder.
    game::ShopData again;
    EXPECT_EQ(again.getShopItemInfo(4).COUNTDOWN_TIME, 70);
}

// The cases are a text cut off in the middle, a root that is an array, and a ShopDic that is a
// number. Each must give empty records and leave the old text beside the file.
TEST_F(PlayerDataTest, UnreadableShopOrSkillFileStartsEmptyAndIsKept) {
    const std::string folder = data_->path() + "/Player/";
    const struct {
        const char* file;
        const char* text;
    } cases[] = {{"ShopDic.json", "{\"ShopDic\": {\"1\": {\"itemID\": 1,"},
                 {"SkillDic.json", "[\"SkillDic\"]"},
                 {"ShopDic.json", "{\"ShopDic\": 5}"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Clears what the case before left; the first and third use the same file name, so an old
        // .unreadable copy could otherwise pass for the new one.
        std::filesystem::remove_all(folder);
        testing_support::WriteFile(folder, c.file, c.text);
        game::ShopData shop;
        game::SkillData skills;
        EXPECT_TRUE(shop.shopDataDic.ShopDic.empty());
        EXPECT_TRUE(skills.skillDataDic.SkillDic.empty());
        EXPECT_EQ(ReadText(folder + "/" + c.file + ".unreadable"), c.text);
        // Saving writes new files over the old names, and this must not touch the text set aside.
        shop.saveShopItemInfo(1, Item(1, 0, 10, 2));
        skills.saveSkillInfo(1, Skill(1, 0));
        EXPECT_EQ(ReadText(folder + "/" + c.file + ".unreadable"), c.text);
    }
    // One bad entry among good ones: the good ones are read.
    std::filesystem::remove_all(folder);
    // The key "x" is no number and the value 7 is no object, so of three entries only 1001 is
    // left.
    testing_support::WriteFile(
        folder, "SkillDic.json",
        R"({"SkillDic": {"1001": {"skillLv": 3, "curAtk": 2.5}, "x": {}, "1002": 7}})");
    game::SkillData skills;
    EXPECT_EQ(skills.skillDataDic.SkillDic.size(), 1u);
    EXPECT_EQ(skills.getSkillInfo(1001).skillLv, 3);
    EXPECT_FLOAT_EQ(skills.getSkillInfo(1001).curAtk, 2.5f);
}

TEST_F(PlayerDataTest, ShopRefreshRemovesExpiredItemsAndMultipliesTheRunningOnes) {
    DataMgr& d = data();
    d.Init();
    Recorder<MySkillAtk> atk({ECoreEventType::EID_REFRESH_PLAYERATK});
    // This first refresh accounts for the first recorded event; the one after the items are saved
    // is read at index 1 below.
    d.ShopItemUpdate();
    EXPECT_EQ(d.atkMultiple(), 1);  // nothing runs

    game::ShopData& shop = d.shopData();
    shop.saveShopItemInfo(1, Item(1, 1000, 10, 5));         // over
    shop.saveShopItemInfo(2, Item(2, 5, 100, 2));           // running
    shop.saveShopItemInfo(3, Item(3, 0, 60, 3));            // running
    shop.saveShopItemInfo(4, Item(4, 1000, 10, 7, false));  // not active: passed over, kept
    shop.saveShopItemInfo(5, Item(5, 60, 60, 11));          // its time is exactly up
    d.skillData().saveSkillInfo(1002, Skill(4.f, 0));
    d.ShopItemUpdate();
    // Items 2 and 3 give 2 × 3 = 6. The multiples are different primes, so a wrongly counted item
    // shows in the product: with item 5 it would be 66.
    EXPECT_EQ(d.atkMultiple(), 6);
    // Lists the ids this refresh removed; item 4 is over by its time but not active, so it is
    // missing here.
    EXPECT_EQ(d.itemIDList, (std::vector<int>{1, 5}));
    EXPECT_FALSE(shop.HasShopItem(1));
    EXPECT_FALSE(shop.HasShopItem(5));
    EXPECT_TRUE(shop.HasShopItem(4));
    ASSERT_EQ(atk.seen.size(), 2u);
    // The skill's 4 times the running items' 6.
    EXPECT_FLOAT_EQ(atk.seen[1].second.atk, 24.f);
    EXPECT_EQ(atk.seen[1].second.actionLink, 9);
    // The removal is in the file too.
    const std::string text = ReadText(shop.shopDicPath());
    // The quotes make this match a key only, since itemID and the other numbers are written
    // without them.
    EXPECT_EQ(text.find("\"1\""), std::string::npos);
    EXPECT_NE(text.find("\"4\""), std::string::npos);
}

TEST_F(PlayerDataTest, BuyingAnItemAgainExtendsItOnlyWhileItRuns) {
    DataMgr& d = data();
    d.Init();
    d.AddShopItem(1);
    const ShopItemInfo first = d.shopData().getShopItemInfo(1);
    EXPECT_EQ(first.COUNTDOWN_TIME, 300);
    EXPECT_EQ(first.atkMultiple, 2);
    // The clock may tick between the purchase and this check, so one second of difference is
    // allowed.
    EXPECT_LE(std::llabs(first.itemActiveTime - Now()), 1);
    EXPECT_EQ(d.atkMultiple(), 2);
    d.AddShopItem(1);
    // The second purchase adds its 300 s to the 300 s already there, and the start stays where it
    // was.
    EXPECT_EQ(d.shopData().getShopItemInfo(1).COUNTDOWN_TIME, 600);
    EXPECT_EQ(d.shopData().getShopItemInfo(1).itemActiveTime, first.itemActiveTime);

    // Over before it was bought again: the new purchase starts its own run.
    d.shopData().removeShopItemInfo(2);
    // Began 5000 s ago and ran 600 s. Extending it would give 1200 s from the old start, so 600 s
    // from now proves a new run.
    d.shopData().saveShopItemInfo(2, Item(2, 5000, 600, 3));
    d.AddShopItem(2);
    EXPECT_EQ(d.shopData().getShopItemInfo(2).COUNTDOWN_TIME, 600);
    EXPECT_LE(std::llabs(d.shopData().getShopItemInfo(2).itemActiveTime - Now()), 1);
    // Item 1 still runs with 2 and item 2 now runs with 3.
    EXPECT_EQ(d.atkMultiple(), 6);

    d.AddShopItem(77);  // no such row
    EXPECT_FALSE(d.shopData().HasShopItem(77));
}

TEST_F(PlayerDataTest, AttackSumsAcrossUnits) {
    const struct {
        float atk;
        int unit;
        MySkillInfo skill;
        float atkAfter;
        int unitAfter;
    } cases[] = {
        {5.f, 3, Skill(2.f, 0), 5.f, 3},                    // three units below: too small to count
        {5.f, 3, Skill(2.f, 1), 5.002f, 3},                 // two below: one step of a thousand
        {5.f, 3, Skill(2.f, 2), 5.002f, 3},                 // one below: the same single step
        {5.f, 3, Skill(2.f, 3), 7.f, 3},                    // same unit
        {5.f, 3, Skill(2.f, 4), 2.005f, 4},                 // larger: the sum is scaled down
        {5.f, 3, Skill(2.f, 6), 2.000000005f, 6},           // by a thousand per unit
        {5.f, 0, Skill(2.f, 2000000000), 2.f, 2000000000},  // far larger: no endless scaling
    };
    // GetAtk adds the skill into acc in place and may change its unit. Each case has its own
    // costUnit, which is why printing that is enough to tell which one failed.
    for (const auto& c : cases) {
        MySkillAtk acc{c.atk, c.unit, 0};
        DataMgr::GetAtk(acc, c.skill);
        EXPECT_FLOAT_EQ(acc.atk, c.atkAfter) << c.skill.costUnit;
        EXPECT_EQ(acc.unit, c.unitAfter) << c.skill.costUnit;
    }
}

TEST_F(PlayerDataTest, SummedAttackCheapestSkillAndDisplay) {
    DataMgr& d = data();
    d.Init();
    game::SkillData& s = d.skillData();
    EXPECT_EQ(d.GetCurrentAtk(), "1");  // nothing learned
    EXPECT_EQ(s.getAllSkillAtk().actionLink, 0);

    s.saveSkillInfo(1001, Skill(800.f, 1, 5.f, 2));
    s.saveSkillInfo(1002, Skill(700.f, 1, 3.f, 2));
    s.saveSkillInfo(1003, Skill(2.f, 0, 1.f, 3));
    const MySkillAtk sum = s.getAllSkillAtk();
    EXPECT_FLOAT_EQ(sum.atk, 1.5f);  // 1500.002k promoted to 1.5m
    EXPECT_EQ(sum.unit, 2);
    EXPECT_EQ(sum.actionLink, 0);  // no Ability row for 1003
    // The 1.5 of unit 2 written out in full: 1.5 × 1000000.
    EXPECT_EQ(d.GetCurrentAtk(), "1500000");
    EXPECT_EQ(d.GetCurrentDps(), "1.5m/s");
    // The unit weighs more than the number: 1003 costs only 1, but in unit 3, which is far more
    // than 3 in unit 2.
    EXPECT_EQ(s.getTheMinCostSkillInfo(), Skill(700.f, 1, 3.f, 2));

    // Empties the records in memory so that the next sum rests on a single skill, 0.5 × 1000.
    s.skillDataDic.SkillDic.clear();
    s.saveSkillInfo(1002, Skill(0.5f, 1));
    EXPECT_EQ(d.GetCurrentAtk(), "500");

    EXPECT_EQ(game::SkillData::getUnitIndex(1), "1000");
    EXPECT_EQ(game::SkillData::getUnitIndex(2), "1000000");
    EXPECT_EQ(game::SkillData::getUnitIndex(3), "1E+09");
    EXPECT_EQ(game::SkillData::getUnitIndex(4), "");  // no such unit
}

TEST_F(PlayerDataTest, FirstSkillIsGivenOnceWithItsDiamonds) {
    DataMgr& d = data();
    d.Init();
    Recorder<int> diamonds({ECoreEventType::EID_RewardFreeDiamond});
    d.initFirstSkill();
    const MySkillInfo s = d.skillData().getSkillInfo(1001);
    EXPECT_EQ(s.skillLv, 1);
    EXPECT_TRUE(s.isGet);
    EXPECT_EQ(s.learnTime, 0);
    EXPECT_EQ(s.costUnit, 1);
    EXPECT_FLOAT_EQ(s.curAtk, 12.f);       // 2000 / 1000 × BaseVal 3 × ExVal 2
    EXPECT_FLOAT_EQ(s.nextLvUpCost, 9.f);  // 1000000 / 1000 × 1.5² × BaseVal 4 = 9000, promoted
    EXPECT_EQ(s.newxtLvUpUnit, 2);
    EXPECT_EQ(d.accountData().FreeDiamond, 5);
    EXPECT_EQ(diamonds.seen, (std::vector<std::pair<int, int>>{{ECoreEventType::EID_RewardFreeDiamond, 5}}));
    EXPECT_EQ(d.costPower(), "1.5");
    EXPECT_EQ(d.accelerateTime(), 300);
    EXPECT_EQ(d.adPowerDouble(), 2);
    EXPECT_EQ(d.ClickCountPerSec(), 5);

    // Built apart from DataMgr, so an equal record here must have come from the file.
    game::SkillData fromFile;  // saved
    EXPECT_EQ(fromFile.getSkillInfo(1001), s);

    // A second call adds neither diamonds nor an event.
    d.initFirstSkill();  // learned already
    EXPECT_EQ(d.accountData().FreeDiamond, 5);
    EXPECT_EQ(diamonds.seen.size(), 1u);
}

TEST_F(PlayerDataTest, BoostPeriodStartsAreKeptAndAZeroPeriodDoesNotFail) {
    DataMgr& d = data();
    d.Init();
    game::ShopData& shop = d.shopData();
    // No period length: the first call stores now, later ones keep the stored start.
    shop.RecordBoostsRefreshTime();
    const std::int64_t start = shop.lastBoostsRefreshTime;
    EXPECT_LE(std::llabs(start - Now()), 1);
    const int stored = static_cast<int>(Now() - 500);
    // Changes the stored value and not the field, so the next call has to read it back to pass.
    prefs().SetInt("BoostsRefreshTime", stored);
    shop.RecordBoostsRefreshTime();
    EXPECT_EQ(shop.lastBoostsRefreshTime, stored);
    // A period of zero answers 0 instead of dividing by it.
    EXPECT_EQ(shop.getBoostRefreshLeftTime(), 0);

    shop.TIME_COUNT_NUM = 100;
    // 250 s with a period of 100 s is two whole periods and 50 s of the third, so 50 s are left,
    // or 49 if the clock ticks in between.
    prefs().SetInt("BoostsRefreshTime", static_cast<int>(Now() - 250));
    const std::int64_t left = shop.getBoostRefreshLeftTime();
    EXPECT_GE(left, 49);
    EXPECT_LE(left, 50);
    // Whichever start the call settles on, the stored value and the field must agree.
    EXPECT_EQ(prefs().GetInt("BoostsRefreshTime"), shop.lastBoostsRefreshTime);
}

}  // namespace
