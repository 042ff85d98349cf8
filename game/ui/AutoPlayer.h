#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string_view>

#include "engine/core/Component.h"
#include "game/resort/ResortEconomy.h"

namespace eng {
class Button;
}

namespace game {

class UIMainMenuView;

// How the autoplayer picks among the purchases the resort model allows now.
enum class AutoplayStrategy {
    Cheapest,     // the cheapest (build before speed before people on a tie)
    Random,       // any of them, with equal chance, from its own seeded generator
    PeopleFirst,  // people whenever allowed, else build, else speed
    BuildFirst,   // build whenever allowed, else people, else speed
};
inline constexpr std::array<std::string_view, 4> kAutoplayStrategyNames = {"cheapest", "random",
                                                                           "people-first", "build-first"};
std::optional<AutoplayStrategy> AutoplayStrategyFromName(std::string_view name);

// A simple player for balancing runs: whenever the resort model allows a purchase it picks one by
// its strategy and presses that button on screen the way a finger would, so the purchase goes
// through the menu's own Buy. A level-up popup is taken with its bonus button. It acts at most
// once per thinkSeconds of game time.
class AutoPlayer : public eng::Component {
    ENG_COMPONENT(AutoPlayer)
public:
    float thinkSeconds = 0.25f;
    AutoplayStrategy strategy = AutoplayStrategy::Cheapest;

    void Update() override;
    int clicks() const { return _clicks; }
    // The random strategy's generator.
    void Seed(std::uint64_t seed) { _rng.seed(seed); }

    // The purchase the strategy takes now; none when the model allows none.
    static std::optional<PurchaseKind> Choose(const ResortEconomy& economy, AutoplayStrategy strategy,
                                              std::mt19937_64& rng);
    static eng::Button* ButtonFor(UIMainMenuView& view, PurchaseKind kind);
    // A press and release at the middle of the button, through the UI's event system.
    static bool Click(eng::Button& button);

private:
    double _next = 0.0;
    int _clicks = 0;
    std::mt19937_64 _rng{0};
};

}  // namespace game
