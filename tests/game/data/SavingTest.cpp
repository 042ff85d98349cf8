// When the player's records are saved, what a damaged store falls back to, and the earnings paid
// for the time away. Clocks are the test's own: nothing here sleeps.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "game/data/DataMgr.h"
#include "tests/game/data/PlayerDataFixture.h"
#include "tests/support/GameProcess.h"

namespace {

using game::DataMgr;
using nlohmann::json;
using player_data_test::PlayerDataTest;
using namespace std::chrono_literals;

class SavingTest : public PlayerDataTest {
protected:
    void SetUp() override {
        PlayerDataTest::SetUp();
        UseFakeClocks();
    }
    void UseFakeClocks() {
        data().SetClocks([this] { return wall_; }, [this] { return steady_; });
    }
    // The stored character record, parsed.
    json Stored() { return json::parse(prefs().GetString(DataMgr::kCharacterKey, "{}")); }
    void Sql(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(prefs().path().c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    bool Warned(const std::string& part) {
        for (const auto& e : log_->Entries())
            if (e.level == eng::LogLevel::Warning && e.text.find(part) != std::string::npos) return true;
        return false;
    }

    std::chrono::system_clock::time_point wall_ =
        std::chrono::sys_days{std::chrono::year{2026} / 6 / 1} + 12h;
    std::chrono::steady_clock::time_point steady_{};
};

TEST_F(SavingTest, PurchasesAndLevelUpsAreSavedAtTheEndOfTheirFrame) {
    DataMgr& d = data();
    d.LoadPlayerRecord();
    d.SaveOnDevice();
    ASSERT_TRUE(d.UseMoney(500));
    EXPECT_EQ(Stored()["IntMoney"], 20000);  // the rest of the purchase may still change the record
    Frames(1);
    EXPECT_EQ(Stored()["IntMoney"], 19500);

    EXPECT_FALSE(d.UseMoney(-1));  // a refused spend saves nothing either
    d.characterData().IntMoney = 7;
    d.AddExp(10);  // the first level needs 10
    Frames(1);
    EXPECT_EQ(Stored()["Level"], 2);
    EXPECT_EQ(Stored()["IntMoney"], 107);  // with the level's reward
}

TEST_F(SavingTest, PlayAutosavesEveryThirtySecondsOfWallTimeAndFiveMinutesOfGameTime) {
    DataMgr& d = data();
    d.LoadPlayerRecord();
    Frames(1);  // the first frame of play starts the clocks
    d.characterData().CurrentLvExp = 3;
    steady_ += 29s;
    Frames(1);
    EXPECT_FALSE(prefs().HasKey(DataMgr::kCharacterKey));
    steady_ += 1s;
    Frames(1);
    EXPECT_EQ(Stored()["CurrentLvExp"], 3);

    // Game time alone, with the wall clock standing.
    d.characterData().CurrentLvExp = 4;
    engine().RunSeconds(299);
    EXPECT_EQ(Stored()["CurrentLvExp"], 3);
    engine().RunSeconds(2);
    EXPECT_EQ(Stored()["CurrentLvExp"], 4);
}

TEST_F(SavingTest, EachSaveKeepsThreeEarlierGoodSavesAndADamagedRecordFallsBackToTheNewest) {
    DataMgr& d = data();
    for (int level = 2; level <= 6; ++level) {
        d.characterData().Level = level;
        ASSERT_TRUE(d.SaveOnDevice());
        steady_ += 60s;
    }
    // Saves in between rotate nothing: the backups stay minutes apart.
    d.characterData().Level = 7;
    steady_ -= 1s;
    ASSERT_TRUE(d.SaveOnDevice());
    d.characterData().Level = 6;
    ASSERT_TRUE(d.SaveOnDevice());
    const auto levelOf = [this](const std::string& key) {
        return json::parse(prefs().GetString(key))["Level"];
    };
    EXPECT_EQ(levelOf("_characterData.backup1"), 5);
    EXPECT_EQ(levelOf("_characterData.backup2"), 4);
    EXPECT_EQ(levelOf("_characterData.backup3"), 3);
    EXPECT_FALSE(prefs().HasKey("_characterData.backup4"));
    EXPECT_TRUE(prefs().HasKey("_accountData.backup3"));

    // One bad byte in the record, then in the newest backup as well.
    const struct {
        const char* damaged;
        int level;
    } cases[] = {{"_characterData", 5}, {"_characterData.backup1", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damaged);
        std::string text = prefs().GetString(c.damaged);
        text[text.size() / 2] = '\x01';
        prefs().SetString(c.damaged, text);
        log_->Clear();
        d.LoadPlayerRecord();
        EXPECT_EQ(d.characterData().Level, c.level);
        EXPECT_TRUE(Warned("is read from its backup"));
    }
    // The damaged text is kept; the next save does not rotate it into the backups.
    const std::string damaged = prefs().GetString("_characterData");
    EXPECT_EQ(prefs().GetString("_characterData.unreadable"), damaged);
    steady_ += 60s;
    d.SaveOnDevice();
    EXPECT_EQ(levelOf("_characterData"), 4);
    EXPECT_NE(prefs().GetString("_characterData.backup1"), damaged);
}

TEST_F(SavingTest, ARecordStoredAsAnotherKindIsReadByItsTextOrKeptAside) {
    DataMgr& d = data();
    d.characterData().Level = 8;
    d.SaveOnDevice();
    Sql("UPDATE prefs SET kind = 2 WHERE key = '_characterData'");
    log_->Clear();
    d.LoadPlayerRecord();
    EXPECT_EQ(d.characterData().Level, 8);
    EXPECT_TRUE(Warned("is read by its text"));

    prefs().DeleteAll();
    prefs().SetInt(DataMgr::kAccountKey, 77);
    log_->Clear();
    d.LoadOnDevice();
    EXPECT_EQ(d.accountData().FreeDiamond, 0);
    EXPECT_TRUE(Warned("the stored _accountData is not text"));
    d.SaveOnDevice();
    EXPECT_EQ(prefs().GetInt("_accountData.unreadable"), 77);
}

TEST_F(SavingTest, StoredValuesOutOfRangeAreClampedNamingTheField) {
    const struct {
        const char* field;
        long long stored;
        int read;
    } cases[] = {
        {"Level", -3, 1},
        {"Level", 2000000000, 100000},
        {"IntMoney", -5, 0},
        {"CurrentLvExp", -1, 0},
        {"CurrentBuildingIndex", 0, 1},
        {"CurrentNeedBuildingLv", -7, 1},
        {"CurrentSpeedLv", -2147483648LL, 1},
        {"CurrentPeopleLmLv", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        prefs().SetString(DataMgr::kCharacterKey, json{{c.field, c.stored}}.dump());
        log_->Clear();
        data().LoadPlayerRecord();
        const json read = json::parse(data().characterData().ToJsonText());
        EXPECT_EQ(read[c.field], c.read);
        EXPECT_TRUE(Warned(std::string(c.field) + " = " + std::to_string(c.stored)));
    }
}

TEST_F(SavingTest, AStartReadsOnlyTheRecordsItDoesNotHave) {
    DataMgr& d = data();
    d.accountData().FreeDiamond = 3;
    d.SaveOnDevice();
    prefs().DeleteKey(DataMgr::kDeviceKey);
    Restart();
    UseFakeClocks();
    // The account is read and changed before the start-up chain reaches the player data; only
    // the device settings are missing then, and reading them must not read the account again.
    data().accountData().FreeDiamond = 9;
    data().Init();
    EXPECT_EQ(data().accountData().FreeDiamond, 9);
}

TEST_F(SavingTest, EarningsWhileAwayPayTheStoredRateForTheTimeAwayOnceAndSaveAtOnce) {
    const struct {
        const char* what;
        std::chrono::seconds away;
        float rate;
        long long seconds;  // paid for
        int money;
    } cases[] = {
        {"two hours", 7200s, 2.5f, 7200, 18000}, {"just a minute", 60s, 1.f, 60, 60},
        {"under a minute", 59s, 100.f, 0, 0},    {"beyond the cap", 30h, 1.f, 8 * 3600, 8 * 3600},
        {"no income", 7200s, 0.f, 0, 0},         {"the clock set back", -3600s, 5.f, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prefs().DeleteAll();
        {
            DataMgr& d = data();
            d.LoadPlayerRecord();
            d.characterData().IncomePerSecond = c.rate;
            d.characterData().IntMoney = 1000;
            d.characterData().Level = 2;
            d.SaveOnDevice();
        }
        Restart();  // the old process saves as it ends: the time away starts there
        wall_ += c.away;
        UseFakeClocks();
        DataMgr& d = data();
        d.LoadPlayerRecord();
        log_->Clear();
        d.PayOfflineEarnings();
        EXPECT_EQ(d.offlineEarnings().seconds, c.seconds);
        EXPECT_EQ(d.offlineEarnings().money, c.money);
        EXPECT_EQ(d.characterData().IntMoney, 1000 + c.money);
        if (c.away < 0s) {
            EXPECT_TRUE(Warned("in the future"));
        }
        if (c.money > 0) {
            EXPECT_EQ(Stored()["IntMoney"], 1000 + c.money);  // saved at once
            d.PayOfflineEarnings();                           // once per start
            EXPECT_EQ(d.characterData().IntMoney, 1000 + c.money);
            // A start right after pays nothing more.
            Restart();
            UseFakeClocks();
            data().LoadPlayerRecord();
            data().PayOfflineEarnings();
            EXPECT_EQ(data().offlineEarnings().money, 0);
            EXPECT_EQ(data().characterData().IntMoney, 1000 + c.money);
        }
        wall_ -= c.away;
    }
}

TEST_F(SavingTest, AnUnreadableSaveTimePaysNothingAndSaysWhy) {
    for (const char* text : {"\"yesterday\"", "\"2026-13-01T00:00:00Z\"", "2026-06-01T10:00:00Z", "\"\""}) {
        SCOPED_TRACE(text);
        prefs().SetString(DataMgr::kCharacterKey,
                          json{{"Level", 3}, {"OfflineRecord", text}, {"IncomePerSecond", 10.0}}.dump());
        DataMgr& d = data();
        d.LoadPlayerRecord();
        log_->Clear();
        d.PayOfflineEarnings();
        EXPECT_EQ(d.offlineEarnings().money, 0);
        EXPECT_TRUE(Warned("cannot be read"));
        Restart();
        UseFakeClocks();
    }
}

TEST_F(SavingTest, TheStoredRateIsWhatTheResortEarnedRecentlyAtItsSpeed) {
    DataMgr& d = data();
    d.LoadPlayerRecord();
    // 600 s of play: nothing for the first half, 12 a second after.
    engine().RunSeconds(300, 1.0);
    for (int i = 0; i < 300; ++i) {
        d.EarnMoney(12);
        engine().RunSeconds(1, 1.0);
    }
    EXPECT_NEAR(d.MeasuredIncomeRate(), 12.0, 0.5);
    eng::Time::SetTimeScale(1.5f);
    EXPECT_NEAR(d.MeasuredIncomeRate(), 18.0, 0.75);
    d.SaveOnDevice();
    EXPECT_NEAR(Stored()["IncomePerSecond"].get<double>(), 18.0, 0.75);
    eng::Time::SetTimeScale(1.f);
}

// Well under a second on a quiet machine; the bound leaves room for sanitizers and a loaded CI
// machine while still catching reading that grows with the square of the members (tens of seconds).
constexpr auto kQuickly = std::chrono::seconds(3);

TEST_F(SavingTest, HugeOrDeepRecordsAreRefusedQuickly) {
    std::string wide = "{";
    for (int i = 0; i < 1000000; ++i) wide += "\"k" + std::to_string(i) + "\":1,";
    wide += "\"Level\":4}";
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    for (const std::string* text : {static_cast<const std::string*>(&wide), &deep}) {
        prefs().SetString(DataMgr::kCharacterKey, *text);
        log_->Clear();
        const auto start = std::chrono::steady_clock::now();
        data().LoadPlayerRecord();
        EXPECT_LT(std::chrono::steady_clock::now() - start, kQuickly);
        EXPECT_EQ(data().characterData().Level, 1);
        EXPECT_TRUE(Warned(text == &wide ? "more than 100000 members" : "nests deeper than 64"));
    }
    // Many members within the limit still read, in linear time.
    std::string many = "{";
    for (int i = 0; i < 90000; ++i) many += "\"k" + std::to_string(i) + "\":1,";
    many += "\"Level\":4}";
    prefs().SetString(DataMgr::kCharacterKey, many);
    const auto start = std::chrono::steady_clock::now();
    data().LoadPlayerRecord();
    EXPECT_LT(std::chrono::steady_clock::now() - start, kQuickly);
    EXPECT_EQ(data().characterData().Level, 4);
}

TEST_F(SavingTest, RecordsSavedByEarlierVersionsLoadUnchanged) {
    // Records written by the game itself: one with every member of today, one from before the
    // place statistics and the income rate were kept.
    const std::string dir = Fixtures() + "/saved_records/";
    for (const char* file : {"character.json", "character_before_statistics.json"}) {
        SCOPED_TRACE(file);
        const std::string text = testing_support::Slurp(dir + file);
        ASSERT_FALSE(text.empty());
        prefs().SetString(DataMgr::kCharacterKey, text);
        log_->Clear();
        data().LoadPlayerRecord();
        const game::CharacterData& c = data().characterData();
        const json stored = json::parse(text);
        EXPECT_EQ(c.Level, stored["Level"]);
        EXPECT_EQ(c.IntMoney, stored["IntMoney"]);
        EXPECT_EQ(c.CurrentBuildingIndex, stored["CurrentBuildingIndex"]);
        EXPECT_EQ(c.recordedBuildings.size(), 21u);
        EXPECT_EQ(c.OfflineRecord, stored["OfflineRecord"].get<std::string>());
        for (const auto& e : log_->Entries()) EXPECT_NE(e.level, eng::LogLevel::Warning) << e.text;
        // Written back, it is the same text (plus what older versions did not have).
        const json again = json::parse(c.ToJsonText());
        for (const auto& [key, value] : stored.items()) EXPECT_EQ(again[key], value) << key;
    }
    for (const char* file : {"account.json", "device.json"}) {
        const std::string text = testing_support::Slurp(dir + file);
        game::AccountData account;
        game::DeviceSettingData device;
        std::string error;
        std::vector<std::string> skipped;
        const bool read = std::string(file) == "account.json"
                              ? game::AccountData::FromJsonText(text, account, error, skipped) &&
                                    account.ToJsonText() == text
                              : game::DeviceSettingData::FromJsonText(text, device, error, skipped) &&
                                    device.ToJsonText() == text;
        EXPECT_TRUE(read) << file << " " << error;
        EXPECT_TRUE(skipped.empty());
    }
}

}  // namespace
