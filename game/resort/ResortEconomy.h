#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/ui/UIEvent.h"
#include "game/config/Building01Info.h"
#include "game/config/PeopleLimit01Info.h"
#include "game/config/Scene01Info.h"
#include "game/config/SpeedUp01Info.h"
#include "game/data/CharacterData.h"
#include "game/framework/Singleton.h"

namespace eng {
class Component;
}

namespace game {

// The three things money buys.
enum class PurchaseKind { Build, Speed, People };
inline constexpr std::array<PurchaseKind, 3> kPurchaseKinds = {PurchaseKind::Build, PurchaseKind::Speed,
                                                               PurchaseKind::People};
// "build", "speed", "people".
std::string_view PurchaseName(PurchaseKind kind);

enum class BuyResult {
    Ok,
    NotEnoughMoney,
    AtLastRow,
    // Nothing earns yet and the purchase would leave too little to open the first place.
    KeepForFirstPlace,
};
std::string_view BuyResultName(BuyResult r);

// Where the player's progress stands: the build row and step, the speed and people levels.
// Each level is the row whose price the next purchase pays.
struct ResortProgress {
    int buildIndex = 1;
    int buildStep = 1;
    int speedLevel = 1;
    int peopleLevel = 1;
    // After the build order the build purchase renovates the resort: each renovation raises
    // every payment and costs more than the one before.
    int renovations = 0;
    static ResortProgress Of(const CharacterData& c);
    void StoreIn(CharacterData& c) const;
};

// The resort's rules of money and progress, apart from any screen: the rows and prices of the
// three purchases, what a purchase does, the speed and the tourist limit of the current levels,
// and what each kind of place has earned. The main menu and the autoplayer buy through Buy.
class ResortEconomy : public Singleton<ResortEconomy> {
public:
    static constexpr const char* BUILD_TABLE = "Building01";
    static constexpr const char* SCENE_TABLE = "Scene01";
    static constexpr const char* SPEED_TABLE = "SpeedUp01";
    static constexpr const char* PEOPLE_TABLE = "PeopleLimit01";
    // Build rows at and above this are never read.
    static constexpr int kBuildRowLimit = 118;

    // Every purchase made, after its effects: its name and the price paid.
    eng::UIEvent<std::string_view, int> onPurchase;

    // Rows; none when the table has no such row or refuses it (game/config/TableChecks.h).
    static std::optional<Building01Info> BuildRow(int index);
    static std::optional<Scene01Info> SceneRow(int sceneId);
    static std::optional<SpeedUp01Info> SpeedRow(int level);
    static std::optional<PeopleLimit01Info> PeopleRow(int level);

    // BaseMoney + level × IncreaseMoney, never below 0 and never past the 32-bit limit.
    static int StepPrice(int baseMoney, int increaseMoney, int level);
    template <class Row>
    static int StepPrice(const Row& row, int level) {
        return StepPrice(row.BaseMoney, row.IncreaseMoney, level);
    }

    // Past the last build row, the build purchase is a renovation.
    static bool RenovatingAt(const ResortProgress& p);
    bool Renovating() const { return RenovatingAt(Progress()); }
    // Growth of the renovation price and percent added to every payment per renovation: the
    // Global rows "RenovationRate" and "RenovationBonus" (1.08 and 5 when missing or bad).
    static double RenovationRate();
    static int RenovationBonus();
    // What a use paying `buildingPrice` pays with the renovations done.
    static int PayOf(int buildingPrice, int renovations);
    int Pay(int buildingPrice) const;

    // The price of the next purchase of a kind at a progress; none at the last row.
    static std::optional<int> PriceAt(PurchaseKind kind, const ResortProgress& p);
    // The progress after buying kind at p; none at the last row.
    static std::optional<ResortProgress> After(PurchaseKind kind, const ResortProgress& p);
    // A finished place that earns, and a tourist limit above 0.
    static bool PlaceOpenAt(const ResortProgress& p);
    static bool TouristsComeAt(const ResortProgress& p);
    static bool EarnsAt(const ResortProgress& p) { return PlaceOpenAt(p) && TouristsComeAt(p); }
    // What the cheapest way from p to income costs: the rest of the build steps up to the first
    // earning building and the people steps up to a limit above 0. 0 when p already earns; none
    // when the tables offer no way.
    static std::optional<std::int64_t> CostToIncomeAt(const ResortProgress& p);
    // What Buy would answer for the given money and progress (no rescue price applied).
    static BuyResult CheckAt(PurchaseKind kind, const ResortProgress& p, int money);

    // The same for the player's own progress and money.
    ResortProgress Progress() const;
    std::optional<int> Price(PurchaseKind kind) const;
    BuyResult Check(PurchaseKind kind) const;
    bool CanBuy(PurchaseKind kind) const { return Check(kind) == BuyResult::Ok; }
    // Pays and applies the purchase: a build step (the last step records the building and shows
    // its model), a speed level (the time scale of the level bought), a people level (the limit
    // of the level bought and a boat for the difference). Anything but Ok changes nothing.
    BuyResult Buy(PurchaseKind kind);
    bool Earns() const { return EarnsAt(Progress()); }
    // Nothing earns and the money cannot pay the way to income (a record saved before the rule
    // existed): the next step on that way is free.
    bool Stranded() const;

    // The progress step of a paid build step: the last step of a building records it and shows
    // its model; then the step (and past the building's last step, the row) advances.
    void LevelUpBuilding(const Building01Info& info, const std::optional<Scene01Info>& fromBuildInfo);

    // Time scale and tourist limit of the stored levels (the level is the one bought last).
    static float TimeScaleOf(int speedLevel);
    static int PeopleLimitOf(int peopleLevel);
    float SpeedTimeScale() const;
    int PeopleLimit() const;
    // Applies the stored levels to the running resort: the time scale, the tourist limit, and a
    // boat for whoever is missing.
    void Restore();

    // A paid use of a place, kept per kind in the player's record so that it outlives the
    // place's model (upgrades replace it) and the session.
    void RecordUse(const eng::Component& place, int price);
    // By the kind's registered name (FacilityKind::name).
    PlaceTotals Totals(std::string_view kind) const;

private:
    static CharacterData& Character();
};

}  // namespace game
