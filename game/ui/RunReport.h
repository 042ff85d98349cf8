#pragma once
#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class UIMainMenuView;

// What a run did, written as JSON when it ends: time, tourists, money, levels, speed, the upgrades
// bought (as the resort model reports them) and, per kind of earning place, what it has taken in
// over every level of its places.
class RunReport : public eng::Component {
    ENG_COMPONENT(RunReport)
public:
    using Clock = std::chrono::steady_clock;

    struct Purchase {
        double t = 0.0;  // game seconds
        std::string kind;
        int price = 0;
        double real = 0.0;  // seconds of play: frames at the target rate
    };
    // One kind of earning place, gathered as the statistics page gathers it.
    struct Place {
        std::string kind;
        std::string name;  // of the first place of the kind
        int count = 0;
        long long income = 0;
        long long uses = 0;
    };

    // The process start; wall times are measured from it.
    Clock::time_point processStart = Clock::now();
    std::vector<Purchase> purchases;
    // Wall seconds from the process start to the main menu's first frame, game second of the first
    // tourist made.
    std::optional<double> mainMenuWallSeconds;
    std::optional<double> firstTouristTime;
    // Game second of the first payment at a place in this run.
    std::optional<double> firstIncomeTime;

    // The balancing series: every game minute a sample of money, income, level, tourists and the
    // three prices, plus when each kind of place opened and first paid.
    static constexpr double kSampleSeconds = 60.0;
    static constexpr double kFramesPerSecond = 30.0;
    struct Sample {
        double t = 0.0;
        double real = 0.0;
        long long money = 0;
        long long earned = 0;        // everything earned since the menu came up
        long long earnedPlaces = 0;  // of which paid by tourists
        long long incomePerMinute = 0;
        std::vector<long long> incomeByKind;  // per game minute, one per kind (seriesKinds)
        int level = 0;
        int tourists = 0;
        std::optional<int> priceBuild, priceSpeed, pricePeople;  // none once an upgrade is at its end
    };
    struct KindTimes {
        std::optional<double> openedReal;
        std::optional<double> firstIncomeReal;
    };
    std::vector<Sample> series;
    std::vector<KindTimes> kindTimes;      // one per kind (seriesKinds)
    std::vector<std::string> seriesKinds;  // the registered kinds of earning place, in their order
    std::optional<double> firstTouristReal;
    static double RealSeconds();
    // Start-up as the program passed its steps (name, when it was done); the time from the last
    // one to the main menu is the phase "to_main_menu". The navigation meshes' share is counted
    // on its own, wherever it fell.
    std::vector<std::pair<std::string, Clock::time_point>> startupMarks;
    std::vector<std::pair<std::string, double>> startupPhases;
    std::optional<double> startupNavMeshSeconds;

    void Update() override;
    void OnPurchase(std::string_view kind, int price);

    static std::vector<Place> CollectPlaces();
    std::string ToJson() const;
    // False, with the reason, when the file cannot be written.
    bool Write(const std::string& path, std::string& error) const;

private:
    void Track();
    void TakeSample();

    eng::Handle<UIMainMenuView> _watched;
    bool _subscribed = false;
    std::optional<long long> _incomeAtStart;
    // The balancing series' state: income is counted from the model's totals per kind, which
    // outlive the places (an upgrade replaces a place and its own total).
    std::optional<long long> _startMoney;
    long long _spent = 0;
    double _nextSample = 0.0;
    double _nextKindCheck = 0.0;
    std::vector<long long> _startIncome, _lastIncome;
};

}  // namespace game
