/*
 * Drives the player data manager through its public calls and watches three results: the records
 * in memory, the events raised, and the JSON written to the preferences store. Records are read on
 * demand and written on pause, resume, quit and teardown; Restart replaces the engine so that a
 * test can look at what survived. A reference obtained from data() therefore belongs to one engine
 * run and has to be fetched again after Restart. Recorders are set up before the call under test,
 * since they see only later events.
 */
#include <gmpxx.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "engine/async/Scheduler.h"
#include "game/config/ConfigMgr.h"
#include "game/data/DataMgr.h"
#include "game/framework/ECoreEventType.h"
#include "game/util/ObjectBytes.h"
#include "tests/game/data/PlayerDataFixture.h"

namespace {

using game::CharacterData;
using game::DataMgr;
using game::ECoreEventType;
using nlohmann::ordered_json;
using player_data_test::PlayerDataTest;

constexpr int kMax = std::numeric_limits<int>::max();

// Iteration follows insertion order in ordered_json, so the result can be compared with the order
// in which members were written.
std::vector<std::string> Keys(const ordered_json& j) {
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    return keys;
}

game::Scene01Info Building(int id, const char* prefab) {
    game::Scene01Info s;
    s.Id = id;
    s.Name = std::string("Building ") + std::to_string(id);
    s.Prefab = prefab;
    s.Node = 2;
    s.UseTime = 1500;
    return s;
}

TEST_F(PlayerDataTest, FirstStartReadsFreshRecords) {
    DataMgr& d = data();
    EXPECT_FALSE(d.IsPlayed());
    // The record is read when it is first asked for, so the log line is checked only after this
    // call.
    const CharacterData& c = d.characterData();
    EXPECT_TRUE(log_->Contains(eng::LogLevel::Info, "读取本地数据"));
    EXPECT_EQ(c.Level, 1);
    EXPECT_EQ(c.IntMoney, 20000);
    // Gold is kept as decimal text because it may outgrow every built-in integer, while IntMoney
    // stays an int.
    EXPECT_EQ(c.Gold, "0");
    EXPECT_EQ(c.CurrentLvExp, 0);
    EXPECT_EQ(c.CurSelectedChapterID, 1001);
    EXPECT_EQ(c.CurStageLevel, 1);
    for (int lv : {c.CurrentBuildingIndex, c.CurrentNeedBuildingLv, c.CurrentSpeedLv, c.CurrentPeopleLmLv})
        EXPECT_EQ(lv, 1);
    EXPECT_TRUE(c.recordedBuildings.empty());
    EXPECT_FALSE(c.reccordBytes);
    EXPECT_FALSE(c.NickName);
    EXPECT_EQ(d.accountData().FreeDiamond, 0);
    EXPECT_FALSE(d.accountData().Account);
    EXPECT_FALSE(d.deviceSettingData().EnableVibration);
    EXPECT_TRUE(d.getVibrate());  // absent = on
    EXPECT_EQ(d.atkMultiple(), 1);
    EXPECT_EQ(d.GetCurrentGold(), "0");
}

TEST_F(PlayerDataTest, MoneyIsSpentOnlyWhenThereIsEnoughAndStopsAtTheLimits) {
    DataMgr& d = data();
    // One more than the starting 20000 is refused and takes nothing; the exact balance is accepted
    // below and leaves 0.
    EXPECT_FALSE(d.UseMoney(20001));
    EXPECT_EQ(d.characterData().IntMoney, 20000);
    EXPECT_TRUE(d.UseMoney(20000));
    EXPECT_EQ(d.characterData().IntMoney, 0);
    d.EarnMoney(500);
    EXPECT_EQ(d.characterData().IntMoney, 500);

    // The plain sum would be 990 above the int range. The balance stops at the limit and does not
    // wrap to a negative number.
    d.characterData().IntMoney = kMax - 10;
    d.EarnMoney(1000);
    EXPECT_EQ(d.characterData().IntMoney, kMax);
    d.characterData().IntMoney = kMax - 5;
    EXPECT_FALSE(d.UseMoney(-100));  // a negative price would pay out: refused
    EXPECT_EQ(d.characterData().IntMoney, kMax - 5);
    // EarnMoney does take negative amounts, unlike UseMoney, and stops at the lower limit in the
    // same way.
    d.characterData().IntMoney = std::numeric_limits<int>::min() + 5;
    d.EarnMoney(-100);
    EXPECT_EQ(d.characterData().IntMoney, std::numeric_limits<int>::min());

    d.accountData().FreeDiamond = kMax - 1;
    d.accountData().PayedDiamond = 10;
    d.AddFreeDiamond(5);
    EXPECT_EQ(d.accountData().FreeDiamond, kMax);
    // The int total is capped at 2147483647, while the text total below carries the full sum,
    // 2147483657.
    EXPECT_EQ(d.GetTotalDiamondInt(), kMax);
    EXPECT_EQ(d.GetTotalDiamond(), std::to_string(static_cast<long long>(kMax) + 10));
}

TEST_F(PlayerDataTest, ExperienceLevelsUpOncePerTenthOfASecondUntilTheLastLevel) {
    DataMgr& d = data();
    Recorder<game::ExpProgress> gains({ECoreEventType::EID_PlayerGainExp});
    Recorder<int> ups({ECoreEventType::EID_PlayerLvUp});
    CharacterData& c = d.characterData();

    // A negative amount is dropped whole: no experience is taken and no progress is announced.
    d.AddExp(-5);
    EXPECT_TRUE(gains.seen.empty());
    EXPECT_EQ(c.CurrentLvExp, 0);

    // Enough for levels 1, 2 and 3 (10 + 20 + 30) and 5 over; level 4 has no row.
    d.AddExp(65);
    EXPECT_EQ(c.Level, 2);
    EXPECT_EQ(c.CurrentLvExp, 55);
    engine().RunSeconds(0.05, 0.01);
    EXPECT_EQ(c.Level, 2);
    // Together with the 0.05 s above this makes 0.12 s, just past the tenth, so exactly one more
    // step is taken: 55 - 20 = 35.
    engine().RunSeconds(0.07, 0.01);
    EXPECT_EQ(c.Level, 3);
    EXPECT_EQ(c.CurrentLvExp, 35);
    // The next step takes 30 and leaves 5 at level 4, where no further level can be reached.
    engine().RunSeconds(0.12, 0.01);
    EXPECT_EQ(c.Level, 4);
    EXPECT_EQ(c.CurrentLvExp, 5);
    engine().RunSeconds(0.5, 0.01);
    // No timer may stay behind once there is nothing left to check.
    EXPECT_EQ(engine().scheduler().Count(), 0u);

    using P = game::ExpProgress;
    // Each pair holds the experience in hand and the need of the current level. The first is
    // announced before any level-up, so it shows 65 of 10, and each level-up then announces its
    // remainder.
    const std::vector<std::pair<int, P>> expectedGains = {{ECoreEventType::EID_PlayerGainExp, P{65, 10}},
                                                          {ECoreEventType::EID_PlayerGainExp, P{55, 20}},
                                                          {ECoreEventType::EID_PlayerGainExp, P{35, 30}},
                                                          {ECoreEventType::EID_PlayerGainExp, P{5, 0}}};
    EXPECT_EQ(gains.seen, expectedGains);
    // The event carries the reward of the level just completed. The rewards add up to 100 + 200 +
    // 300 = 600, which gives the 20600 below.
    const std::vector<std::pair<int, int>> expectedUps = {{ECoreEventType::EID_PlayerLvUp, 100},
                                                          {ECoreEventType::EID_PlayerLvUp, 200},
                                                          {ECoreEventType::EID_PlayerLvUp, 300}};
    EXPECT_EQ(ups.seen, expectedUps);
    EXPECT_EQ(c.IntMoney, 20600);
    EXPECT_TRUE(d.IsPlayed());

    // At the last level experience keeps adding up and is announced with nothing more to reach
    // (a need of 0), so that the menu shows the level and a full bar.
    gains.seen.clear();
    ups.seen.clear();
    // Adding the int maximum to the 5 in hand would overflow, so the experience is capped.
    d.AddExp(kMax);
    EXPECT_EQ(c.Level, 4);
    EXPECT_EQ(c.CurrentLvExp, kMax);
    EXPECT_EQ(gains.seen, (std::vector<std::pair<int, P>>{{ECoreEventType::EID_PlayerGainExp, P{kMax, 0}}}));
    EXPECT_TRUE(ups.seen.empty());
}

TEST_F(PlayerDataTest, AddExpZeroAnnouncesProgressAndLevelsUpWhenAlreadyReached) {
    DataMgr& d = data();
    Recorder<game::ExpProgress> gains({ECoreEventType::EID_PlayerGainExp});
    d.characterData().CurrentLvExp = 4;
    d.AddExp(0);
    ASSERT_EQ(gains.seen.size(), 1u);
    EXPECT_EQ(gains.seen[0].second, (game::ExpProgress{4, 10}));
    EXPECT_EQ(d.characterData().Level, 1);

    // Reaching the need exactly is enough, and the remainder is then 0.
    d.characterData().CurrentLvExp = 10;
    d.AddExp(0);
    EXPECT_EQ(d.characterData().Level, 2);
    EXPECT_EQ(d.characterData().CurrentLvExp, 0);

    // A pending check dies with the manager.
    d.characterData().CurrentLvExp = 100;
    d.AddExp(0);
    EXPECT_EQ(d.characterData().Level, 3);
    d.Dispose();
    engine().RunSeconds(0.5, 0.01);
    EXPECT_EQ(engine().scheduler().Count(), 0u);
}

TEST_F(PlayerDataTest, GoldEventsAndTheirOrder) {
    DataMgr& d = data();
    Recorder<std::string> gold({ECoreEventType::EID_RewardGold, ECoreEventType::EID_PayGold});
    Recorder<int> refresh({ECoreEventType::EID_REFRESH_UISKILL});
    // The two recorders keep separate lists and cannot show which event came first; this one list
    // shared by both listeners can.
    std::vector<int> order;
    game::EventMgr::AddEventListener<std::string>(
        ECoreEventType::EID_RewardGold,
        game::EventMgr::CoreEventDelegate<std::string>(
            &order, [&order](const auto& e) { order.push_back(e.EventType()); }));
    game::EventMgr::AddEventListener<int>(
        ECoreEventType::EID_REFRESH_UISKILL,
        game::EventMgr::CoreEventDelegate<int>(&order,
                                               [&order](const auto& e) { order.push_back(e.EventType()); }));

    d.AddGold("1500");
    EXPECT_EQ(order, (std::vector<int>{ECoreEventType::EID_RewardGold, ECoreEventType::EID_REFRESH_UISKILL}));
    d.PayGold("2000");  // no balance check: gold may go below zero
    EXPECT_EQ(d.characterData().Gold, "-500");
    // Zero changes nothing and raises no gold event, yet still asks for a refresh.
    d.AddGold("0");
    // A negative addition is announced as a payment, with the sign kept in the text: "-5".
    d.AddGold("-5");
    d.AddGold(mpz_class("123456789012345678901234567890"));
    // The second argument counts steps of a thousand: 1.5 with 1 step is 1500.
    d.AddGold(1.5f, 1);
    d.PayGold(0.5f, 1);  // "0500" is five hundred, not an octal number
    d.AddGold("0500");

    using E = std::pair<int, std::string>;
    const std::vector<E> expected = {{ECoreEventType::EID_RewardGold, "1500"},
                                     {ECoreEventType::EID_PayGold, "2000"},
                                     {ECoreEventType::EID_PayGold, "-5"},
                                     {ECoreEventType::EID_RewardGold, "123456789012345678901234567890"},
                                     {ECoreEventType::EID_RewardGold, "1500"},
                                     {ECoreEventType::EID_PayGold, "0500"},
                                     {ECoreEventType::EID_RewardGold, "0500"}};
    EXPECT_EQ(gold.seen, expected);
    EXPECT_EQ(refresh.seen.size(), 8u);  // one per operation, "0" included
    // From -500 the calls add -5, the large number, +1500, -500 and +500. That is the large number
    // plus 995, so its last digits go from 567890 to 568885.
    EXPECT_EQ(d.characterData().Gold, "123456789012345678901234568885");
    EXPECT_EQ(d.GetCurrentGold(), d.characterData().Gold);  // past the suffix list: digits as they are

    d.characterData().Gold = "0";
    d.AddGold("12345");
    EXPECT_EQ(d.GetCurrentGold(), "12.345k");

    // Not a whole number: refused, nothing changes, nothing is announced.
    gold.seen.clear();
    refresh.seen.clear();
    // The accepted form is digits with an optional minus. A fraction, a leading space, a plus
    // sign, a lone minus and an empty text are all refused by both calls.
    for (const char* bad : {"12x", "", "-", "1.5", " 7", "+3"}) {
        d.AddGold(bad);
        d.PayGold(bad);
    }
    EXPECT_EQ(d.characterData().Gold, "12345");
    EXPECT_TRUE(gold.seen.empty());
    EXPECT_TRUE(refresh.seen.empty());
    EXPECT_GE(log_->Count(eng::LogLevel::Error,
                          "[DataMgr] AddGold: '12x' is not a whole number; the gold is unchanged"),
              1);
    // The delegates are rebuilt with the same &order owner and no callback, which is enough to
    // remove them. This has to happen before the local vector goes away, because the listeners
    // hold a reference to it.
    game::EventMgr::RemoveEventListener<std::string>(
        ECoreEventType::EID_RewardGold, game::EventMgr::CoreEventDelegate<std::string>(&order, nullptr));
    game::EventMgr::RemoveEventListener<int>(ECoreEventType::EID_REFRESH_UISKILL,
                                             game::EventMgr::CoreEventDelegate<int>(&order, nullptr));
}

TEST_F(PlayerDataTest, DiamondEventsFollowTheSignOfTheAmount) {
    DataMgr& d = data();
    Recorder<int> events({ECoreEventType::EID_RewardFreeDiamond, ECoreEventType::EID_PayFreeDiamond});
    d.AddFreeDiamond(5);
    d.AddFreeDiamond(0);
    d.AddFreeDiamond(-3);
    // Zero has no sign to choose an event by, so nothing is raised, here or in the addition of 0
    // above.
    d.DispachFreeDiamondEvent(0);
    const std::vector<std::pair<int, int>> expected = {{ECoreEventType::EID_RewardFreeDiamond, 5},
                                                       {ECoreEventType::EID_PayFreeDiamond, -3}};
    EXPECT_EQ(events.seen, expected);
    d.accountData().PayedDiamond = 7;
    // Free diamonds stand at 5 + 0 - 3 = 2, and the 7 paid ones make 9.
    EXPECT_EQ(d.GetTotalDiamond(), "9");
}

TEST_F(PlayerDataTest, SavedRecordsAreJsonWithMembersInFieldOrder) {
    DataMgr& d = data();
    // Two buildings are recorded so that both the list and its binary form have content when the
    // record is written.
    d.RecordBuilding(Building(3, "Bar"));
    d.RecordBuilding(Building(4, "Pool"));
    d.SaveOnDevice();

    const ordered_json c = ordered_json::parse(prefs().GetString(DataMgr::kCharacterKey));
    const std::vector<std::string> fields = {"Id",
                                             "NickName",
                                             "HeadImage",
                                             "Level",
                                             "WatchVideoTime",
                                             "Gold",
                                             "CurSelectedChapterID",
                                             "CurStageLevel",
                                             "OfflineMinite",
                                             "OfflineHour",
                                             "OfflineSecond",
                                             "CurrentBuildingIndex",
                                             "CurrentNeedBuildingLv",
                                             "CurrentSpeedLv",
                                             "CurrentPeopleLmLv",
                                             "IntMoney",
                                             "CurrentLvExp",
                                             "recordedBuildings",
                                             "reccordBytes",
                                             "OfflineRecord",
                                             "_equipedList",
                                             "_equipList",
                                             "_itemList",
                                             "allList",
                                             "PlaceStatistics",
                                             "IncomePerSecond",
                                             "Renovations"};
    EXPECT_EQ(Keys(c), fields);
    EXPECT_EQ(c["Gold"], "0");
    EXPECT_EQ(c["IntMoney"], 20000);
    EXPECT_TRUE(c["NickName"].is_null());
    // The image is stored as a reference object with id 0, not as null like the absent nickname.
    EXPECT_EQ(c["HeadImage"], ordered_json({{"instanceID", 0}}));
    // The list keeps only its length in JSON, one empty object per building. The fields themselves
    // travel in reccordBytes, checked next.
    EXPECT_EQ(c["recordedBuildings"], ordered_json::parse("[{}, {}]"));
    ASSERT_TRUE(c["reccordBytes"].is_array());
    EXPECT_EQ(c["reccordBytes"].get<std::vector<std::uint8_t>>(), *d.characterData().reccordBytes);
    const std::string offline = c["OfflineRecord"].get<std::string>();
    // The quotes belong to the stored value: the time is JSON text inside a JSON string. A
    // fraction of one to seven digits may stand before the Z.
    EXPECT_TRUE(std::regex_match(offline, std::regex(R"re("\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{1,7})?Z")re")))
        << offline;

    EXPECT_EQ(Keys(ordered_json::parse(prefs().GetString(DataMgr::kAccountKey))),
              (std::vector<std::string>{"Account", "OpenId", "PayedDiamond", "FreeDiamond"}));
    EXPECT_EQ(Keys(ordered_json::parse(prefs().GetString(DataMgr::kDeviceKey))),
              (std::vector<std::string>{"EnableVibration", "GlobalVolume", "AgreePrivacypolicy",
                                        "IsUseLocalSaving"}));
}

TEST_F(PlayerDataTest, RecordsComeBackOnTheNextStart) {
    {
        DataMgr& d = data();
        CharacterData& c = d.characterData();
        c.Level = 7;
        c.CurrentLvExp = 3;
        c.NickName = "Ana";
        c.IntMoney = 4321;
        c.CurrentSpeedLv = 5;
        d.AddGold("98765432109876543210");
        d.RecordBuilding(Building(3, "Bar"));
        d.RecordBuilding(Building(9, "Pool"));
        d.AddFreeDiamond(12);
        d.deviceSettingData().GlobalVolume = 0.8f;
        d.deviceSettingData().AgreePrivacypolicy = true;

        auto worn = std::make_shared<game::EquipModel>(*game::ConfigMgr::DicToObject<game::EquipInfo>(
            game::ConfigMgr::Instance().getLine(5001, "Equip")));
        // This one gets only a ConfigId and no config data, so the lookup after the restart has
        // something to prove.
        auto carried = std::make_shared<game::EquipModel>();
        carried->ConfigId = 5001;
        carried->SetCurrrentLv(12);
        // Both start in the carried list; the call after it moves worn to the equipped list, so
        // each list is saved with one entry.
        c.AddEquipWithNoEquiped({worn, carried});
        worn->SetIsEquiped(true);
        auto item = std::make_shared<game::ItemModel>(
            *game::ConfigMgr::DicToObject<game::ItemInfo>(game::ConfigMgr::Instance().getLine(7001, "Item")));
        item->CurrrentShard = 4;
        c.AddItem(item);
    }
    Restart();  // the old engine's teardown saved the records
    DataMgr& d = data();
    d.Init();
    d.LoadPlayerRecord();
    const CharacterData& c = d.characterData();
    EXPECT_EQ(c.Level, 7);
    EXPECT_EQ(c.CurrentLvExp, 3);
    EXPECT_EQ(c.NickName, "Ana");
    EXPECT_EQ(c.IntMoney, 4321);
    EXPECT_EQ(c.CurrentSpeedLv, 5);
    EXPECT_EQ(c.Gold, "98765432109876543210");
    EXPECT_TRUE(c.OfflineRecord.has_value());
    // The JSON list holds only empty objects, so these fields can come back only from the saved
    // bytes.
    EXPECT_EQ(c.recordedBuildings, (std::vector<game::Scene01Info>{Building(3, "Bar"), Building(9, "Pool")}));
    EXPECT_EQ(d.accountData().FreeDiamond, 12);
    EXPECT_FLOAT_EQ(d.deviceSettingData().GlobalVolume, 0.8f);
    EXPECT_TRUE(d.deviceSettingData().AgreePrivacypolicy);

    // The sizes are asserted, not just expected, because the lines below index into both lists.
    ASSERT_EQ(c.EquipedList().size(), 1u);
    ASSERT_EQ(c.EquipList().size(), 1u);
    EXPECT_TRUE(c.EquipedList()[0]->IsEquiped());
    EXPECT_EQ(c.EquipedList()[0]->Name, "Driftwood Sword");
    EXPECT_FALSE(c.EquipList()[0]->IsEquiped());
    EXPECT_EQ(c.EquipList()[0]->CurrrentLv(), 12);
    ASSERT_TRUE(c.EquipList()[0]->ConfigData());  // looked up again from the table
    EXPECT_EQ(c.EquipList()[0]->ConfigData()->EquipName, "Driftwood Sword");
    ASSERT_EQ(c.ItemList().size(), 1u);
    EXPECT_EQ(c.ItemList()[0]->Id, 7001);
    EXPECT_EQ(c.ItemList()[0]->CurrrentShard, 4);
    ASSERT_TRUE(c.ItemList()[0]->ConfigData);
    EXPECT_EQ(c.ItemList()[0]->ConfigData->ItemName, "Shell");
}

TEST_F(PlayerDataTest, PauseResumeQuitAndDestructionEachSave) {
    DataMgr& d = data();
    auto storedMoney = [this] {
        // The fallbacks turn a record that was never written into -1, which no step uses as an
        // amount.
        return ordered_json::parse(prefs().GetString(DataMgr::kCharacterKey, "{}")).value("IntMoney", -1);
    };
    const struct {
        const char* what;
        std::function<void()> act;
    } steps[] = {
        {"pause", [this] { engine().NotifyPause(true); }},
        {"resume", [this] { engine().NotifyPause(false); }},
        {"quit", [this] { engine().NotifyQuit(); }},
    };
    int money = 100;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        // Each step stores a new amount, 101, 102 and 103, so a step that fails to save is caught
        // by the value left from the one before.
        d.characterData().IntMoney = ++money;
        s.act();
        EXPECT_EQ(storedMoney(), money);
    }
    // This amount is not saved by any call here; only the teardown inside Restart can bring it to
    // the next run.
    d.characterData().IntMoney = 777;
    Restart();
    EXPECT_EQ(data().characterData().IntMoney, 777);
}

TEST_F(PlayerDataTest, ARecordReadLazilyIsNeverReplacedByAFreshOne) {
    {
        DataMgr& d = data();
        d.characterData().Level = 9;
        d.AddFreeDiamond(30);
    }
    Restart();
    // A pause before anything asked for the records, then Init: the stored records survive.
    DataMgr& d = data();
    // Asking whether the record is there must not read it, or the pause below would no longer meet
    // an unread record.
    EXPECT_FALSE(d.HasCharacterData());
    // Saving now must not write default records over the stored ones: level 9 and 30 diamonds have
    // to remain.
    engine().NotifyPause(true);
    EXPECT_EQ(ordered_json::parse(prefs().GetString(DataMgr::kCharacterKey))["Level"], 9);
    EXPECT_EQ(ordered_json::parse(prefs().GetString(DataMgr::kAccountKey))["FreeDiamond"], 30);
    d.Init();
    EXPECT_EQ(d.accountData().FreeDiamond, 30);
    d.AddFreeDiamond(5);
    d.Init();  // a second start of the chain keeps what is in memory
    // 30 + 5 is still only in memory at this point. Reading the store again in the second Init
    // would bring back 30.
    EXPECT_EQ(d.accountData().FreeDiamond, 35);
    EXPECT_EQ(d.characterData().Level, 9);
    EXPECT_TRUE(d.IsPlayed());
}

TEST_F(PlayerDataTest, UnreadableStoredRecordsStartFreshAndKeepTheirText) {
    // Damage is judged by member where the text parses: in the third case the level falls back to
    // 1 but IntMoney 300 is kept. A text that is cut off or is not an object gives a wholly fresh
    // record.
    const struct {
        const char* text;
        int level;  // what is read
        int intMoney;
        const char* gold;
    } cases[] = {
        {"{\"Level\": 5, \"IntMo", 1, 20000, "0"},                  // cut off
        {"[1, 2, 3]", 1, 20000, "0"},                               // not an object
        {"{\"Level\": \"five\", \"IntMoney\": 300}", 1, 300, "0"},  // one member of the wrong kind
        {"{\"Level\": 4, \"Gold\": \"12x\"}", 4, 20000, "0"},       // gold that is not a whole number
        {"{\"Level\": 99999999999}", 1, 20000, "0"},                // outside 32 bits
        {"{\"reccordBytes\": [1, 2, 300]}", 1, 20000, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        prefs().DeleteAll();
        prefs().SetString(DataMgr::kCharacterKey, c.text);
        prefs().SetString(DataMgr::kAccountKey, "not json");
        log_->Clear();
        DataMgr& d = data();
        // There is no restart between the cases, so this explicit read has to replace whatever the
        // previous case left in memory.
        d.LoadOnDevice();
        d.LoadPlayerRecord();
        EXPECT_EQ(d.characterData().Level, c.level);
        EXPECT_EQ(d.characterData().IntMoney, c.intMoney);
        EXPECT_EQ(d.characterData().Gold, c.gold);
        EXPECT_EQ(d.accountData().FreeDiamond, 0);
        bool warned = false;
        for (const auto& e : log_->Entries())
            warned = warned || (e.level == eng::LogLevel::Warning &&
                                e.text.find("[DataMgr] the stored _characterData") == 0);
        EXPECT_TRUE(warned);

        // The save puts the fresh record under the normal key. The damaged text must still be
        // found under the key with the suffix added, so that nothing of the player's is lost.
        d.SaveOnDevice();
        EXPECT_EQ(prefs().GetString(std::string(DataMgr::kCharacterKey) + DataMgr::kUnreadableSuffix),
                  c.text);
        EXPECT_EQ(prefs().GetString(std::string(DataMgr::kAccountKey) + DataMgr::kUnreadableSuffix),
                  "not json");
        const auto saved = ordered_json::parse(prefs().GetString(DataMgr::kCharacterKey));
        EXPECT_EQ(saved["Level"], c.level);
    }
}

TEST_F(PlayerDataTest, ClearDataCacheStartsOverAndForgetsTheStoredRecord) {
    DataMgr& d = data();
    d.characterData().Level = 3;
    d.SaveOnDevice();
    d.ClearDataCache();
    EXPECT_EQ(d.characterData().Level, 1);
    // The fallback "x" tells the two cases apart: an empty answer means that the key holds an
    // empty text, not that it is absent.
    EXPECT_EQ(prefs().GetString(DataMgr::kCharacterKey, "x"), "");
}

TEST_F(PlayerDataTest, VibrationSwitchIsStored) {
    DataMgr& d = data();
    d.setVibrate(false);
    EXPECT_FALSE(d.isVibrateOn());
    // The fallback -1 distinguishes a stored "off" from a key that was never written.
    EXPECT_EQ(prefs().GetInt(DataMgr::kVibrateKey, -1), 0);
    EXPECT_FALSE(d.getVibrate());
    // Changed behind the manager's back: getVibrate has to read the store again, and only after
    // that does isVibrateOn follow.
    prefs().SetInt(DataMgr::kVibrateKey, 1);
    EXPECT_TRUE(d.getVibrate());
    EXPECT_TRUE(d.isVibrateOn());
}

TEST_F(PlayerDataTest, RecordBuildingKeepsTheBinaryFormOfTheWholeList) {
    DataMgr& d = data();
    d.RecordBuilding(Building(3, "Bar"));
    d.RecordBuilding(Building(1, "Desk"));
    const auto& bytes = *d.characterData().reccordBytes;
    // The bytes are replaced on each call, so after two calls they decode to both buildings in the
    // order recorded, not just to the last one.
    const auto back = game::FuncUtil::BytesToObject<std::vector<game::Scene01Info>>(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, d.characterData().recordedBuildings);
    EXPECT_EQ(back->size(), 2u);
    EXPECT_EQ((*back)[1].Prefab, "Desk");
}

TEST_F(PlayerDataTest, EquipmentLevelsListsAndEvents) {
    DataMgr& d = data();
    CharacterData& c = d.characterData();
    // Levels are held within 1 to 99: 0 and -4 read as 1, and 150 reads as 99.
    const struct { int stored, read; } levels[] = {{0, 1}, {-4, 1}, {1, 1}, {50, 50}, {99, 99}, {150, 99}};
    for (const auto& l : levels) {
        game::EquipModel m;
        m.SetCurrrentLv(l.stored);
        EXPECT_EQ(m.CurrrentLv(), l.read) << l.stored;
        m.SetCurrrentLv(l.stored);
        (void)m.CurrrentLv();
        EXPECT_EQ(m.CurrrentLv(), l.read);  // the clamped value is the one kept
    }

    Recorder<game::EquipModelPtr> one({ECoreEventType::EID_OnRewardEquipment});
    Recorder<std::vector<game::EquipModelPtr>> many({ECoreEventType::EID_OnRewardEquipmentList});
    using List = std::vector<game::EquipModelPtr>;
    auto a = std::make_shared<game::EquipModel>();
    auto b = std::make_shared<game::EquipModel>();
    auto w = std::make_shared<game::EquipModel>();
    c.AddEquip(a);
    // The batch skips a because it is carried already, but still raises its one list event.
    c.AddEquip(List{b, a});  // a is carried already
    EXPECT_EQ(c.EquipList(), (List{a, b}));
    // The flag also moves the piece: a leaves the carried list and joins the equipped one, and
    // switching it off later puts it at the end of the carried list.
    a->SetIsEquiped(true);
    a->SetIsEquiped(true);  // not worn twice
    EXPECT_EQ(c.EquipedList(), (List{a}));
    EXPECT_EQ(c.EquipList(), (List{b}));
    w->SetIsEquiped(true);  // equipping puts it on whether or not it was carried
    // An equipped piece stays out of the carried list and is not entered twice among the equipped,
    // though the reward event is still raised.
    c.AddEquip(w);
    EXPECT_EQ(c.EquipedList(), (List{a, w}));
    a->SetIsEquiped(false);
    EXPECT_EQ(c.EquipedList(), (List{w}));
    EXPECT_EQ(c.EquipList(), (List{b, a}));
    c.AddEquipWithNoEquiped(List{w});  // whatever its flag
    EXPECT_EQ(c.EquipList(), (List{b, a, w}));
    // The single event came from adding a and w, the list event from the two batch calls. Changing
    // the equipped flag raises neither.
    EXPECT_EQ(one.seen.size(), 2u);
    EXPECT_EQ(many.seen.size(), 2u);

    Recorder<game::ItemModelPtr> item({ECoreEventType::EID_OnRewardItem});
    Recorder<std::vector<game::ItemModelPtr>> items({ECoreEventType::EID_OnRewardItemList});
    c.AddItem(std::make_shared<game::ItemModel>());
    c.AddItem(std::vector<game::ItemModelPtr>{std::make_shared<game::ItemModel>(),
                                              std::make_shared<game::ItemModel>()});
    EXPECT_EQ(c.ItemList().size(), 3u);
    // The batch of two raises one list event and no single ones, so this count stays at 1 while
    // three items are held.
    EXPECT_EQ(item.seen.size(), 1u);
    ASSERT_EQ(items.seen.size(), 1u);
    EXPECT_EQ(items.seen[0].second.size(), 2u);

    game::EquipModel none;
    EXPECT_FALSE(none.ConfigData());  // ConfigId 0: no lookup
}

}  // namespace
