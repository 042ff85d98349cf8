// The resort's rules on the shipped tables, without the main menu: prices, purchases and their
// effects, the rule that keeps a new resort from locking itself out, and the table checks.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "game/config/GlobalInfo.h"
#include "game/config/LevelUp01Info.h"
#include "game/config/TableChecks.h"
#include "game/data/DataMgr.h"
#include "game/resort/ResortEconomy.h"
#include "game/resort/TouristSystem.h"
#include "game/ui/AutoPlayer.h"
#include "tests/game/config/ConfigFixture.h"
#include "tests/game/resort/ResortFixture.h"

namespace {

using game::BuyResult;
using game::PurchaseKind;
using game::ResortEconomy;

class ResortEconomyTest : public resort_test::ResortTest {
protected:
    void SetUp() override {
        ResortTest::SetUp();
        LoadConfig();
        const auto start =
            game::ConfigMgr::DicToObject<game::GlobalInfo>(game::ConfigMgr::Instance().getLine(8, "Global"));
        ASSERT_TRUE(start);
        startMoney_ = start->value;
    }
    static game::CharacterData& c() { return game::DataMgr::Instance().characterData(); }
    static ResortEconomy& economy() { return ResortEconomy::Instance(); }
    // A resort as a new game starts it.
    void NewGame() const {
        game::CharacterData& d = c();
        d.IntMoney = startMoney_;
        d.Level = 1;
        d.CurrentLvExp = 0;
        game::ResortProgress{}.StoreIn(d);
        d.recordedBuildings.clear();
        d.reccordBytes.reset();
    }
    int startMoney_ = 0;
};

// Every sequence of the first eight purchases a player can try from a new game, each refused
// one left out as the menu leaves it out: afterwards the resort earns, or the money still pays
// the way to income (a handful of steps, after which the first tourists pay within the time a
// boat takes). No sequence leaves a resort that cannot earn.
TEST_F(ResortEconomyTest, NoSequenceOfTheFirstEightPurchasesLocksTheResortOut) {
    constexpr int kDepth = 8;
    int sequences = 0, refused = 0, earning = 0;
    std::vector<PurchaseKind> seq(kDepth);
    for (int code = 0; code < 6561; ++code) {
        for (int i = 0, n = code; i < kDepth; ++i, n /= 3)
            seq[static_cast<std::size_t>(i)] = game::kPurchaseKinds[n % 3];
        NewGame();
        for (PurchaseKind k : seq) {
            const BuyResult r = economy().Buy(k);
            refused += r == BuyResult::KeepForFirstPlace;
            ASSERT_TRUE(economy().Earns() ||
                        c().IntMoney >= economy().CostToIncomeAt(economy().Progress()).value_or(INT_MAX))
                << "sequence " << code;
        }
        ++sequences;
        if (economy().Earns()) {
            ++earning;
            continue;
        }
        // The way to income, bought step by step: never refused, and short.
        ASSERT_FALSE(economy().Stranded()) << "sequence " << code;
        int steps = 0;
        while (!economy().Earns() && steps < 12) {
            const PurchaseKind next = !ResortEconomy::TouristsComeAt(economy().Progress())
                                          ? PurchaseKind::People
                                          : PurchaseKind::Build;
            ASSERT_EQ(economy().Buy(next), BuyResult::Ok) << "sequence " << code << " step " << steps;
            ++steps;
        }
        ASSERT_TRUE(economy().Earns()) << "sequence " << code;
    }
    EXPECT_EQ(sequences, 6561);
    // The rule did refuse detours, and most sequences earn by themselves.
    EXPECT_GT(refused, 0);
    EXPECT_GT(earning, sequences / 2);
}

// The lock-out reported by players: five tourist upgrades and then one build step.
TEST_F(ResortEconomyTest, TheFifthTouristUpgradeBeforeAnyPlaceIsRefusedAndAStrandedSaveGetsTheWayFree) {
    NewGame();
    for (int i = 0; i < 4; ++i) ASSERT_EQ(economy().Buy(PurchaseKind::People), BuyResult::Ok) << i;
    const int money = c().IntMoney;
    EXPECT_EQ(economy().Check(PurchaseKind::People), BuyResult::KeepForFirstPlace);
    EXPECT_FALSE(economy().CanBuy(PurchaseKind::People));
    EXPECT_EQ(economy().Buy(PurchaseKind::People), BuyResult::KeepForFirstPlace);
    EXPECT_EQ(c().IntMoney, money);
    EXPECT_EQ(c().CurrentPeopleLmLv, 5);

    // A record saved in that state before the rule: $25, half a bar, nothing earns.
    c().CurrentPeopleLmLv = 6;
    c().CurrentNeedBuildingLv = 2;
    c().IntMoney = 25;
    ASSERT_TRUE(economy().Stranded());
    EXPECT_EQ(economy().Price(PurchaseKind::Build), 0);
    EXPECT_FALSE(economy().CanBuy(PurchaseKind::People));
    EXPECT_FALSE(economy().CanBuy(PurchaseKind::Speed));
    ASSERT_EQ(economy().Buy(PurchaseKind::Build), BuyResult::Ok);
    EXPECT_TRUE(economy().Earns());
    EXPECT_EQ(c().IntMoney, 25);
    EXPECT_FALSE(economy().Stranded());
    EXPECT_GT(*economy().Price(PurchaseKind::Build), 0);
}

TEST_F(ResortEconomyTest, PurchasesPayTheirRowAndApplyTheLevelBought) {
    NewGame();
    c().IntMoney = 100000;
    c().CurrentPeopleLmLv = 2;  // tourists come: nothing is kept back
    std::vector<std::pair<std::string, int>> announced;
    economy().onPurchase.AddListener(
        [&](std::string_view kind, int price) { announced.emplace_back(std::string(kind), price); });

    const auto b1 = ResortEconomy::BuildRow(1);
    const auto b2 = ResortEconomy::BuildRow(2);
    ASSERT_TRUE(b1 && b2);
    const int exp0 = c().CurrentLvExp;
    for (int step = 1; step <= b1->MaxLv; ++step) {
        EXPECT_EQ(economy().Price(PurchaseKind::Build), b1->BaseMoney + step * b1->IncreaseMoney);
        ASSERT_EQ(economy().Buy(PurchaseKind::Build), BuyResult::Ok);
    }
    // The last step records the building; the row moves on and gives the next row's experience.
    ASSERT_EQ(c().recordedBuildings.size(), 1u);
    EXPECT_EQ(c().recordedBuildings[0].Id, b1->SceneId);
    EXPECT_EQ(c().CurrentBuildingIndex, 2);
    EXPECT_EQ(c().CurrentNeedBuildingLv, 1);
    EXPECT_EQ(c().CurrentLvExp, exp0 + (b1->MaxLv - 1) * b1->ExpClick + b2->ExpClick);

    // The first speed purchase already runs faster; the level bought sets the speed.
    const auto s2 = ResortEconomy::SpeedRow(2);
    ASSERT_TRUE(s2);
    eng::Time::SetTimeScale(1.f);
    ASSERT_EQ(economy().Buy(PurchaseKind::Speed), BuyResult::Ok);
    EXPECT_GT(eng::Time::timeScale(), 1.f);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.f + s2->MoveSpeed * 0.01f);
    EXPECT_FLOAT_EQ(economy().SpeedTimeScale(), eng::Time::timeScale());

    const auto p3 = ResortEconomy::PeopleRow(3);
    ASSERT_TRUE(p3);
    ASSERT_EQ(economy().Buy(PurchaseKind::People), BuyResult::Ok);
    EXPECT_EQ(game::TouristSystem::Instance().MaxCount, p3->MaxPeople);
    EXPECT_EQ(economy().PeopleLimit(), p3->MaxPeople);

    ASSERT_EQ(announced.size(), static_cast<std::size_t>(b1->MaxLv + 2));
    EXPECT_EQ(announced.back().first, "people");
    EXPECT_EQ(announced[static_cast<std::size_t>(b1->MaxLv)].first, "speed");

    // A restart applies the same levels the same way.
    eng::Time::SetTimeScale(1.f);
    game::TouristSystem::Instance().MaxCount = 0;
    economy().Restore();
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.f + s2->MoveSpeed * 0.01f);
    EXPECT_EQ(game::TouristSystem::Instance().MaxCount, p3->MaxPeople);
}

TEST_F(ResortEconomyTest, TheLastRowsAndTooLittleMoneyChangeNothing) {
    NewGame();
    c().CurrentPeopleLmLv = 2;
    c().CurrentBuildingIndex = 2;  // earning
    int lastSpeed = 1;
    while (ResortEconomy::SpeedRow(lastSpeed + 1)) ++lastSpeed;
    c().CurrentSpeedLv = lastSpeed;
    c().IntMoney = INT_MAX;
    EXPECT_EQ(economy().Price(PurchaseKind::Speed), std::nullopt);
    EXPECT_EQ(economy().Buy(PurchaseKind::Speed), BuyResult::AtLastRow);
    // Past the build order the build button buys renovations, which have no last row.
    c().CurrentBuildingIndex = ResortEconomy::kBuildRowLimit;
    const int renovations = c().Renovations;
    const auto renovation = economy().Price(PurchaseKind::Build);
    ASSERT_TRUE(renovation);
    EXPECT_EQ(economy().Buy(PurchaseKind::Build), BuyResult::Ok);
    EXPECT_EQ(c().Renovations, renovations + 1);
    EXPECT_EQ(c().IntMoney, INT_MAX - *renovation);
    c().IntMoney = INT_MAX;
    // A stored level past the table keeps the last row's speed.
    c().CurrentSpeedLv = INT_MAX;
    EXPECT_FLOAT_EQ(economy().SpeedTimeScale(), ResortEconomy::TimeScaleOf(lastSpeed));

    c().CurrentBuildingIndex = 2;
    c().IntMoney = 1;
    const auto before = economy().Progress();
    EXPECT_EQ(economy().Buy(PurchaseKind::People), BuyResult::NotEnoughMoney);
    EXPECT_EQ(economy().Buy(PurchaseKind::Build), BuyResult::NotEnoughMoney);
    EXPECT_EQ(economy().Progress().peopleLevel, before.peopleLevel);
    EXPECT_EQ(economy().Progress().buildStep, before.buildStep);
    EXPECT_EQ(c().IntMoney, 1);
}

TEST(ResortPrices, StepPricesSaturateAndAreNeverNegative) {
    struct Case {
        int base, increase, level, price;
    } cases[] = {
        {35, 5, 2, 45},
        {-100, 5, 1, 0},                 // a broken row cannot pay the player
        {INT_MAX, INT_MAX, 5, INT_MAX},  // no wrap to a negative price
        {0, 1 << 30, 1 << 30, INT_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResortEconomy::StepPrice(c.base, c.increase, c.level), c.price) << c.base << " " << c.level;
}

TEST_F(ResortEconomyTest, StatisticsAreKeptPerKindOfPlaceInTheRecord) {
    game::CharacterData& d = c();
    d.PlaceStatistics["bar"] = {13552, 400};
    d.PlaceStatistics["restaurant"] = {90, 3};
    EXPECT_EQ(economy().Totals("bar").income, 13552);
    EXPECT_EQ(economy().Totals("water_house").income, 0);

    game::CharacterData back;
    std::string error;
    std::vector<std::string> skipped;
    ASSERT_TRUE(game::CharacterData::FromJsonText(d.ToJsonText(), back, error, skipped)) << error;
    EXPECT_TRUE(skipped.empty());
    EXPECT_EQ(back.PlaceStatistics, d.PlaceStatistics);

    // Older records have no such member: zero everywhere. Damaged entries are left out.
    game::CharacterData old;
    ASSERT_TRUE(game::CharacterData::FromJsonText(R"({"IntMoney": 5})", old, error, skipped));
    EXPECT_TRUE(old.PlaceStatistics.empty());
    skipped.clear();
    ASSERT_TRUE(game::CharacterData::FromJsonText(
        R"({"PlaceStatistics": {"bar": {"income": 7, "uses": 1}, "pool": {"income": "x"}, "seat": 3}})", old,
        error, skipped));
    EXPECT_EQ(old.PlaceStatistics.size(), 1u);
    EXPECT_EQ(old.PlaceStatistics["bar"], (game::PlaceTotals{7, 1}));
    EXPECT_EQ(skipped.size(), 2u);
}

TEST_F(ResortEconomyTest, EveryStrategyTakesOnlyWhatTheModelAllows) {
    NewGame();
    c().CurrentPeopleLmLv = 2;
    c().CurrentBuildingIndex = 2;
    c().IntMoney = 100000;  // everything affordable
    std::mt19937_64 rng(7);
    using S = game::AutoplayStrategy;
    const auto choose = [&](S s) { return game::AutoPlayer::Choose(economy(), s, rng); };
    EXPECT_EQ(choose(S::PeopleFirst), PurchaseKind::People);
    EXPECT_EQ(choose(S::BuildFirst), PurchaseKind::Build);
    // Cheapest: whatever costs least now.
    std::optional<PurchaseKind> cheapest;
    for (PurchaseKind k : game::kPurchaseKinds)
        if (!cheapest || *economy().Price(k) < *economy().Price(*cheapest)) cheapest = k;
    EXPECT_EQ(choose(S::Cheapest), cheapest);
    int seen[3] = {};
    for (int i = 0; i < 300; ++i) ++seen[static_cast<int>(*choose(S::Random))];
    for (int n : seen) EXPECT_GT(n, 60);

    // With only the build step allowed, every strategy takes it; with nothing, none acts.
    c().IntMoney = *economy().Price(PurchaseKind::Build);
    ASSERT_GT(*economy().Price(PurchaseKind::People), c().IntMoney);
    for (S s : {S::Cheapest, S::Random, S::PeopleFirst, S::BuildFirst})
        EXPECT_EQ(choose(s), PurchaseKind::Build);
    c().IntMoney = 0;
    for (S s : {S::Cheapest, S::Random, S::PeopleFirst, S::BuildFirst}) EXPECT_EQ(choose(s), std::nullopt);
}

TEST_F(ResortEconomyTest, TheShippedProgressionTablesPassTheChecks) {
    game::ConfigMgr& config = game::ConfigMgr::Instance();
    for (const char* table : {"LevelUp01", "SpeedUp01", "PeopleLimit01", "Building01"})
        ASSERT_GT(config.getTableLength(table), 0) << table;
    for (int id = 1; id <= config.getTableLength("LevelUp01"); ++id)
        EXPECT_TRUE(game::CheckedRow<game::LevelUp01Info>(id)) << id;
    for (int id = 1; id <= config.getTableLength("SpeedUp01"); ++id)
        EXPECT_TRUE(ResortEconomy::SpeedRow(id)) << id;
    for (int id = 1; id <= config.getTableLength("PeopleLimit01"); ++id)
        EXPECT_TRUE(ResortEconomy::PeopleRow(id)) << id;
    for (int id = 1; id <= config.getTableLength("Building01"); ++id)
        EXPECT_TRUE(ResortEconomy::BuildRow(id)) << id;
    for (const auto& e : log_->Entries()) EXPECT_NE(e.level, eng::LogLevel::Warning) << e.text;
}

// Rows that would break the game are refused by name, once, and the rest of the table works.
class BrokenTablesTest : public config_test::ConfigTest {};

TEST_F(BrokenTablesTest, RowsThatBreakTheGameAreRefusedWithTheirTableRowAndColumn) {
    UseTables({
        {"SpeedUp01",
         "Index,BaseMoney,IncreaseMoney,ExpClick,MoveSpeed,BuildingSpeed\n1,100,10,0,0,0\n2,200,10,0,5,0\n3,"
         "300,10,0,-"
         "50,0\n4,400,10,0,15,0\n"},
        {"PeopleLimit01",
         "Index,BaseMoney,IncreaseMoney,ExpClick,MaxPeople\n1,20,10,0,0\n2,-40,10,0,6\n3,40,10,0,9\n"},
        {"LevelUp01", "Id,ExpNeed,LvReward\n1,80,300\n2,0,330\n3,100,-5\n"},
        {"Building01",
         "Index,SceneId,Name,MaxLv,BaseMoney,IncreaseMoney,ExpClick,ExpUseBuilding,BuildingType,"
         "BuildingPrice,UseTime,"
         "UserNum,WaitNum\n1,201,Bar,2,35,5,6,2,1,-18,10,5,0\n2,211,Seats,0,40,5,6,1,5,14,25,1,0\n3,301,"
         "Grill,3,50,5,7,"
         "3,2,26,16,5,0\n"},
    });
    LoadStore();
    EXPECT_TRUE(ResortEconomy::SpeedRow(2));
    EXPECT_FALSE(ResortEconomy::SpeedRow(3));
    EXPECT_TRUE(ResortEconomy::SpeedRow(4));
    EXPECT_FALSE(ResortEconomy::PeopleRow(2));
    EXPECT_FALSE(game::CheckedRow<game::LevelUp01Info>(2));
    EXPECT_FALSE(game::CheckedRow<game::LevelUp01Info>(3));
    EXPECT_FALSE(ResortEconomy::BuildRow(1));
    EXPECT_FALSE(ResortEconomy::BuildRow(2));
    EXPECT_TRUE(ResortEconomy::BuildRow(3));
    // Asked again: no second warning.
    EXPECT_FALSE(ResortEconomy::SpeedRow(3));
    const std::vector<std::string> expected = {
        "[Config] table SpeedUp01 row 3 column MoveSpeed: -50 would break the game; the row is not used",
        "[Config] table PeopleLimit01 row 2 column BaseMoney: -40 would break the game; the row is not used",
        "[Config] table LevelUp01 row 2 column ExpNeed: 0 would break the game; the row is not used",
        "[Config] table LevelUp01 row 3 column LvReward: -5 would break the game; the row is not used",
        "[Config] table Building01 row 1 column BuildingPrice: -18 would break the game; the row is not used",
        "[Config] table Building01 row 2 column MaxLv: 0 would break the game; the row is not used",
    };
    std::vector<std::string> refusals;
    for (const std::string& w : Warnings())
        if (w.rfind("[Config] table", 0) == 0) refusals.push_back(w);
    EXPECT_EQ(refusals, expected);
    // The speed stops below the refused row instead of slowing the game down.
    EXPECT_FLOAT_EQ(ResortEconomy::TimeScaleOf(2), 1.05f);
    EXPECT_EQ(ResortEconomy::PriceAt(PurchaseKind::Speed, {1, 1, 2, 1}), std::nullopt);
}

}  // namespace
