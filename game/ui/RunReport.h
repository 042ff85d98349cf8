#pragma once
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
    eng::Handle<UIMainMenuView> _watched;
    bool _subscribed = false;
};

}  // namespace game
