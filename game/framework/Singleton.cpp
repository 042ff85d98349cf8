/*
 * Keeps the reset functions in a list built on first use, so static initialisers elsewhere can
 * register before main starts.
 */
#include "game/framework/Singleton.h"

#include <vector>

namespace game::detail {
namespace {
std::vector<void (*)()>& Resets() {
    static std::vector<void (*)()> r;
    return r;
}
}  // namespace

void RegisterSingletonReset(void (*reset)()) {
    Resets().push_back(reset);
}

void ResetAllSingletons() {
    for (auto* r : Resets()) r();
}

}  // namespace game::detail
