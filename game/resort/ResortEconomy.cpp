/*
 * Holds the rules of spending and earning: what the next step costs, whether it may be bought,
 * what it changes and what a visit pays. The functions ending in At, and After, work on a
 * ResortProgress passed in, so a path can be computed without touching the player's record; Price,
 * Check and Buy apply the same rules to the stored character through QuoteAt. Buy takes the money
 * first, then raises the level, applies its effect and tells the listeners. Restore applies the
 * stored speed and tourist limit again when the resort is entered.
 */
#include "game/resort/ResortEconomy.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/async/Scheduler.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/config/ConfigMgr.h"
#include "game/config/TableChecks.h"
#include "game/data/DataMgr.h"
#include "game/resort/BarFacility.h"
#include "game/resort/BuildingMgr.h"
#include "game/resort/BuildingNodeView.h"
#include "game/resort/FacilityKind.h"
#include "game/resort/RestrantFacility.h"
#include "game/resort/SunshineSeat.h"
#include "game/resort/SwimingPoolFacility.h"
#include "game/resort/TouristSystem.h"
#include "game/resort/WaterHouseFacility.h"

namespace game {

namespace {

constexpr std::int64_t kIntMax = std::numeric_limits<std::int32_t>::max();

// A table's rows are visited at most this often when looking for the row of a stored level.
int RowCount(const char* table) {
    return ConfigMgr::Instance().getTableLength(table);
}

// The check shared by the player's purchases and the rules' own questions. With `rescue` the
// next step towards income costs nothing when the money cannot pay for the way there.
struct Quote {
    std::optional<int> price;
    BuyResult result = BuyResult::Ok;
};

// Speed never counts, and a kind stops counting once its own half of the way is done: building
// when a place is open, people when the limit is above zero.
bool OnWayToIncome(PurchaseKind kind, const ResortProgress& p) {
    if (kind == PurchaseKind::Build) return !ResortEconomy::PlaceOpenAt(p);
    if (kind == PurchaseKind::People) return !ResortEconomy::TouristsComeAt(p);
    return false;
}

// When the tables offer no way to income the cost is unknown, and the player does not count as
// stranded.
bool StrandedAt(const ResortProgress& p, int money) {
    if (ResortEconomy::EarnsAt(p)) return false;
    const auto cost = ResortEconomy::CostToIncomeAt(p);
    return cost && money < *cost;
}

Quote QuoteAt(PurchaseKind kind, const ResortProgress& p, int money, bool rescue) {
    Quote q;
    // The price stays in the quote when the purchase is refused for money or for the reserve; only
    // a missing step leaves it empty.
    q.price = ResortEconomy::PriceAt(kind, p);
    if (!q.price) {
        q.result = BuyResult::AtLastRow;
        return q;
    }
    const bool stranded = rescue && StrandedAt(p, money);
    // Set before the money test, so that a free step passes it even with no money.
    if (stranded && OnWayToIncome(kind, p)) q.price = 0;
    if (money < *q.price) {
        q.result = BuyResult::NotEnoughMoney;
        return q;
    }
    // No dead end: while nothing earns, money spent must leave enough to open the first place
    // and bring the first tourists. Any step on that way keeps the reserve (it lowers the cost
    // by its own price), so only detours are refused, and only until something earns. A player
    // can then always reach income with what he has, and nothing keeps him from the rest.
    if (ResortEconomy::EarnsAt(p)) return q;
    // The reserve test below would refuse the free step too, as a stranded player cannot cover the
    // rest of the way; so this case is settled here.
    if (stranded) {
        if (!OnWayToIncome(kind, p)) q.result = BuyResult::KeepForFirstPlace;
        return q;
    }
    // With 350 in hand and 300 still needed, a speed step for 100 leaves 250 and is refused. A
    // building step for 100 on the way lowers the need to 200, and 250 covers it.
    const auto after = ResortEconomy::After(kind, p);
    const auto cost = after ? ResortEconomy::CostToIncomeAt(*after) : std::nullopt;
    if (cost && static_cast<std::int64_t>(money) - *q.price < *cost) q.result = BuyResult::KeepForFirstPlace;
    return q;
}

}  // namespace

std::string_view PurchaseName(PurchaseKind kind) {
    switch (kind) {
        case PurchaseKind::Build:
            return "build";
        case PurchaseKind::Speed:
            return "speed";
        case PurchaseKind::People:
            return "people";
    }
    return "build";
}

std::string_view BuyResultName(BuyResult r) {
    switch (r) {
        case BuyResult::Ok:
            return "ok";
        case BuyResult::NotEnoughMoney:
            return "not enough money";
        case BuyResult::AtLastRow:
            return "at the last row";
        case BuyResult::KeepForFirstPlace:
            return "keep money for the first place";
    }
    return "ok";
}

// Filled by position, so the order must match the fields of ResortProgress. StoreIn is the
// inverse; a field added to one belongs in the other.
ResortProgress ResortProgress::Of(const CharacterData& c) {
    return {c.CurrentBuildingIndex, c.CurrentNeedBuildingLv, c.CurrentSpeedLv, c.CurrentPeopleLmLv,
            c.Renovations};
}

void ResortProgress::StoreIn(CharacterData& c) const {
    c.CurrentBuildingIndex = buildIndex;
    c.CurrentNeedBuildingLv = buildStep;
    c.CurrentSpeedLv = speedLevel;
    c.CurrentPeopleLmLv = peopleLevel;
    c.Renovations = renovations;
}

CharacterData& ResortEconomy::Character() {
    return DataMgr::Instance().characterData();
}

// --- rows and prices --------------------------------------------------------------------------

std::optional<Building01Info> ResortEconomy::BuildRow(int index) {
    // Rows from the limit on count as absent even if the table has them, which makes the limit the
    // end of the build order.
    if (index >= kBuildRowLimit) return std::nullopt;
    return CheckedRow<Building01Info>(index);
}

std::optional<Scene01Info> ResortEconomy::SceneRow(int sceneId) {
    return ConfigMgr::DicToObject<Scene01Info>(ConfigMgr::Instance().getLine(sceneId, SCENE_TABLE));
}

std::optional<SpeedUp01Info> ResortEconomy::SpeedRow(int level) {
    return CheckedRow<SpeedUp01Info>(level);
}

std::optional<PeopleLimit01Info> ResortEconomy::PeopleRow(int level) {
    return CheckedRow<PeopleLimit01Info>(level);
}

int ResortEconomy::StepPrice(int baseMoney, int increaseMoney, int level) {
    // Base 100 with an increase of 20 costs 160 at level 3. The sum is made in 64 bits and cut to
    // the int range, so large table values do not wrap and negative ones cost 0.
    const std::int64_t p =
        static_cast<std::int64_t>(baseMoney) + static_cast<std::int64_t>(level) * increaseMoney;
    return static_cast<int>(std::clamp<std::int64_t>(p, 0, kIntMax));
}

// --- renovations ------------------------------------------------------------------------------

namespace {

// Rows count from 1, so the row count is also the last index; 0 means an empty table.
int LastBuildRow() {
    return std::min(RowCount(ResortEconomy::BUILD_TABLE), ResortEconomy::kBuildRowLimit - 1);
}

std::optional<double> GlobalNumber(const char* key) {
    const auto text = ConfigMgr::Instance().getValue(key, "value", "Global");
    if (!text) return std::nullopt;
    try {
        std::size_t used = 0;
        const double v = std::stod(*text, &used);
        // The whole text must be a number: "1.08x" is refused, although stod would read its start.
        if (used == text->size()) return v;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

}  // namespace

// Renovating begins once the index has passed the last row; an empty table never leads there.
bool ResortEconomy::RenovatingAt(const ResortProgress& p) {
    const int last = LastBuildRow();
    return last >= 1 && p.buildIndex > last;
}

// A missing or unreadable value takes the default silently, one outside 1 to 10 with a warning. A
// rate below 1 would make each renovation cheaper than the one before.
double ResortEconomy::RenovationRate() {
    const auto v = GlobalNumber("RenovationRate");
    if (v && *v >= 1.0 && *v <= 10.0) return *v;
    if (v) eng::Log::Warning("[ResortEconomy] the Global RenovationRate is out of range; 1.08 is used");
    return 1.08;
}

int ResortEconomy::RenovationBonus() {
    const auto v = GlobalNumber("RenovationBonus");
    if (v && *v >= 0.0 && *v <= 1000.0) return static_cast<int>(*v);
    if (v) eng::Log::Warning("[ResortEconomy] the Global RenovationBonus is out of range; 5 is used");
    return 5;
}

// With a bonus of 5 and 3 renovations a price of 50 pays 115 percent, 57 after the integer
// division. A negative count is taken as 0.
int ResortEconomy::PayOf(int buildingPrice, int renovations) {
    const std::int64_t percent =
        100 + static_cast<std::int64_t>(std::max(renovations, 0)) * RenovationBonus();
    return static_cast<int>(std::clamp<std::int64_t>(buildingPrice * percent / 100, 0, kIntMax));
}

int ResortEconomy::Pay(int buildingPrice) const {
    return PayOf(buildingPrice, Character().Renovations);
}

std::optional<int> ResortEconomy::PriceAt(PurchaseKind kind, const ResortProgress& p) {
    switch (kind) {
        case PurchaseKind::Build:
            // A readable row comes first; the renovation price is considered only when there is
            // none.
            if (auto row = BuildRow(p.buildIndex)) return StepPrice(*row, p.buildStep);
            if (RenovatingAt(p)) {
                // From the price of the build order's last step, growing with each renovation.
                const auto last = BuildRow(LastBuildRow());
                if (!last) return std::nullopt;
                // The exponent starts at 1: from a last step of 1000 and a rate of 1.08, the first
                // renovation costs 1080 and the second 1166.
                const double price = static_cast<double>(StepPrice(*last, last->MaxLv)) *
                                     std::pow(RenovationRate(), static_cast<double>(p.renovations) + 1.0);
                // Limited while still a double, since converting a value beyond the int range is
                // undefined.
                return static_cast<int>(std::min(price, static_cast<double>(kIntMax)));
            }
            return std::nullopt;
        case PurchaseKind::Speed:
            // The next row must exist too, because it is the level being bought; on the last row
            // there is no price.
            if (auto row = SpeedRow(p.speedLevel); row && SpeedRow(p.speedLevel + 1))
                return StepPrice(*row, p.speedLevel);
            return std::nullopt;
        case PurchaseKind::People:
            if (auto row = PeopleRow(p.peopleLevel); row && PeopleRow(p.peopleLevel + 1))
                return StepPrice(*row, p.peopleLevel);
            return std::nullopt;
    }
    return std::nullopt;
}

// Computes the progress a purchase would lead to, without paying. It has to advance the same way
// as Buy and LevelUpBuilding, or the reserve test would judge a state the purchase does not reach.
std::optional<ResortProgress> ResortEconomy::After(PurchaseKind kind, const ResortProgress& p) {
    if (!PriceAt(kind, p)) return std::nullopt;
    ResortProgress n = p;
    switch (kind) {
        case PurchaseKind::Build: {
            if (RenovatingAt(p)) {
                n.renovations += 1;
                break;
            }
            // The row is there: PriceAt gave a price and renovation has been ruled out.
            const auto row = BuildRow(p.buildIndex);
            n.buildStep += 1;
            // Steps run from 1 to MaxLv inclusive; with MaxLv 3, paying step 3 leads to step 1 of
            // the next building.
            if (n.buildStep > row->MaxLv) {
                n.buildIndex += 1;
                n.buildStep = 1;
            }
            break;
        }
        case PurchaseKind::Speed:
            n.speedLevel += 1;
            break;
        case PurchaseKind::People:
            n.peopleLevel += 1;
            break;
    }
    return n;
}

// Only rows below the current index are finished. One with a BuildingPrice of 0 brings no income
// and does not count.
bool ResortEconomy::PlaceOpenAt(const ResortProgress& p) {
    const int last = std::min(p.buildIndex, kBuildRowLimit);
    for (int i = 1; i < last; ++i)
        if (auto row = BuildRow(i); row && row->BuildingPrice > 0) return true;
    return false;
}

bool ResortEconomy::TouristsComeAt(const ResortProgress& p) {
    return PeopleLimitOf(p.peopleLevel) > 0;
}

// Adds up what is still to pay until a place earns and tourists come: 0 if both hold already,
// nothing if the tables end before that.
std::optional<std::int64_t> ResortEconomy::CostToIncomeAt(const ResortProgress& p) {
    std::int64_t cost = 0;
    if (!PlaceOpenAt(p)) {
        bool found = false;
        int step = std::max(p.buildStep, 1);
        // The current building starts at its stored step and later ones at step 1. At step 2 of 3,
        // steps 2 and 3 are added; if that building does not earn, the whole next one follows.
        for (int i = std::max(p.buildIndex, 1); i < kBuildRowLimit && !found; ++i, step = 1) {
            const auto row = BuildRow(i);
            if (!row) return std::nullopt;
            for (int s = step; s <= row->MaxLv; ++s) cost += StepPrice(*row, s);
            found = row->BuildingPrice > 0;
        }
        if (!found) return std::nullopt;
    }
    if (!TouristsComeAt(p)) {
        bool found = false;
        for (int lv = std::max(p.peopleLevel, 1); !found; ++lv) {
            const auto row = PeopleRow(lv);
            const auto next = PeopleRow(lv + 1);
            if (!row || !next) return std::nullopt;
            // The price is in the row being left and the limit in the row reached, so this adds
            // row lv but tests row lv + 1.
            cost += StepPrice(*row, lv);
            found = next->MaxPeople > 0;
        }
    }
    return cost;
}

// No rescue here: the rules are asked at full price, unlike the player's own Check.
BuyResult ResortEconomy::CheckAt(PurchaseKind kind, const ResortProgress& p, int money) {
    return QuoteAt(kind, p, money, false).result;
}

// --- the player's purchases -------------------------------------------------------------------

ResortProgress ResortEconomy::Progress() const {
    return ResortProgress::Of(Character());
}

std::optional<int> ResortEconomy::Price(PurchaseKind kind) const {
    return QuoteAt(kind, Progress(), Character().IntMoney, true).price;
}

BuyResult ResortEconomy::Check(PurchaseKind kind) const {
    return QuoteAt(kind, Progress(), Character().IntMoney, true).result;
}

bool ResortEconomy::Stranded() const {
    return StrandedAt(Progress(), Character().IntMoney);
}

// Nothing changes unless the quote is Ok and the money has been taken, so a refused purchase
// leaves money and levels as they were.
BuyResult ResortEconomy::Buy(PurchaseKind kind) {
    const Quote q = QuoteAt(kind, Progress(), Character().IntMoney, true);
    if (q.result != BuyResult::Ok) return q.result;
    const int price = *q.price;
    DataMgr& data = DataMgr::Instance();
    if (!data.UseMoney(price)) return BuyResult::NotEnoughMoney;
    CharacterData& c = Character();
    switch (kind) {
        case PurchaseKind::Build: {
            if (RenovatingAt(Progress())) {
                c.Renovations += 1;
                eng::Log::Info("[ResortEconomy] renovation " + std::to_string(c.Renovations) +
                               ": every payment +" + std::to_string(c.Renovations * RenovationBonus()) + "%");
                // A renovation earns the experience of the last building row, as it has no row of
                // its own.
                if (auto last = BuildRow(LastBuildRow())) data.AddExp(last->ExpClick);
                break;
            }
            // Kept because LevelUpBuilding may move the stored index on, and the comparison below
            // tells whether it did.
            const int index = c.CurrentBuildingIndex;
            auto info = BuildRow(index);
            LevelUpBuilding(*info, SceneRow(info->SceneId));
            if (c.CurrentBuildingIndex != index) {
                // After the last building there is no next row: the error is logged and this step
                // earns no experience.
                info = BuildRow(c.CurrentBuildingIndex);
                if (!info) eng::Log::Error("超过配置上限");
            }
            // The step that finishes a building earns the next building's experience.
            if (info) data.AddExp(info->ExpClick);
            break;
        }
        case PurchaseKind::Speed:
            c.CurrentSpeedLv += 1;
            eng::Time::SetTimeScale(TimeScaleOf(c.CurrentSpeedLv));
            break;
        case PurchaseKind::People: {
            c.CurrentPeopleLmLv += 1;
            TouristSystem& ts = TouristSystem::Instance();
            ts.MaxCount = PeopleLimitOf(c.CurrentPeopleLmLv);
            // The limit is set first, then boats are asked for the gap: with a new limit of 12 and
            // 9 tourists, for 3 more.
            ts.AdditionalBoat(ts.MaxCount - ts.TotalCount());
            break;
        }
    }
    // Listeners run last and find money, levels and effects already updated. A free step is
    // reported with price 0.
    onPurchase.Invoke(PurchaseName(kind), price);
    return BuyResult::Ok;
}

void ResortEconomy::LevelUpBuilding(const Building01Info& info,
                                    const std::optional<Scene01Info>& fromBuildInfo) {
    CharacterData& c = Character();
    // Tested before the increment: the stored level is the step being paid now, so equality means
    // the last one.
    if (c.CurrentNeedBuildingLv == info.MaxLv) {
        // This payment finishes the building: it is recorded and appears on the map.
        if (fromBuildInfo) {
            // Recorded whether or not a map is present; only the change of the model needs the map
            // and its node view. That change runs detached, so the purchase does not wait for it.
            DataMgr::Instance().RecordBuilding(*fromBuildInfo);
            if (BuildingMgr::HasInstance())
                if (BuildingNodeView* view = BuildingMgr::Instance().GetViewBySceneId(info.SceneId))
                    eng::StartDetached(BuildingMgr::Instance().ReplaceLocalLvWithLvInName(
                        view->transform(), fromBuildInfo->ResName.value_or("")));
        } else {
            eng::Log::Error("[ResortEconomy] building " + std::to_string(info.Index) +
                            " names the map node " + std::to_string(info.SceneId) + ", which " + SCENE_TABLE +
                            " does not have");
        }
    }
    // Advances even if the scene row was missing, so a gap in that table does not hold up the
    // build order.
    c.CurrentNeedBuildingLv += 1;
    if (c.CurrentNeedBuildingLv > info.MaxLv) {
        c.CurrentBuildingIndex += 1;
        c.CurrentNeedBuildingLv = 1;
    }
}

// --- speed and tourists -----------------------------------------------------------------------

float ResortEconomy::TimeScaleOf(int speedLevel) {
    // A stored level past the table keeps the speed of the table's last row.
    for (int lv = std::min(speedLevel, RowCount(SPEED_TABLE)); lv >= 1; --lv)
        if (auto row = SpeedRow(lv)) return 1.f + static_cast<float>(row->MoveSpeed) * 0.01f;
    // Reached at level 0 or without a readable row: normal speed.
    return 1.f;
}

// Takes the nearest readable row at or below the level, so a level past the table keeps the last
// limit. With no such row nobody comes, which the income rules read as a missing step.
int ResortEconomy::PeopleLimitOf(int peopleLevel) {
    for (int lv = std::min(peopleLevel, RowCount(PEOPLE_TABLE)); lv >= 1; --lv)
        if (auto row = PeopleRow(lv)) return row->MaxPeople;
    return 0;
}

// A MoveSpeed of 20 in the row gives a time scale of 1.2.
float ResortEconomy::SpeedTimeScale() const {
    return TimeScaleOf(Character().CurrentSpeedLv);
}

int ResortEconomy::PeopleLimit() const {
    return PeopleLimitOf(Character().CurrentPeopleLmLv);
}

void ResortEconomy::Restore() {
    eng::Time::SetTimeScale(SpeedTimeScale());
    TouristSystem& ts = TouristSystem::Instance();
    // Set before KeepFilled, which is to work with the stored limit.
    ts.MaxCount = PeopleLimit();
    ts.KeepFilled();
}

// --- statistics -------------------------------------------------------------------------------

void ResortEconomy::RecordUse(const eng::Component& place, int price) {
    const FacilityKind* kind = FacilityKinds::Of(place);
    // A component of no registered kind leaves no trace in the statistics.
    if (!kind) return;
    auto& places = Character().PlaceStatistics;
    const std::string_view name = kind->name;
    // Looked up by view; the key string is made only on the first use of a kind.
    auto it = places.find(name);
    if (it == places.end()) it = places.emplace(std::string(name), PlaceTotals{}).first;
    // A negative price adds nothing to the income, but the visit still counts as a use.
    it->second.income += std::max(price, 0);
    it->second.uses += 1;
}

// A kind without any recorded use yields default totals, and asking creates no entry.
PlaceTotals ResortEconomy::Totals(std::string_view kind) const {
    const auto& places = Character().PlaceStatistics;
    const auto it = places.find(kind);
    return it == places.end() ? PlaceTotals{} : it->second;
}

}  // namespace game
