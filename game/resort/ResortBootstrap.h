#pragma once
#include <functional>

namespace eng {
template <class T>
class Task;
}

namespace game {

// What entering the resort does once the scene "BeachHotel01" has loaded: the map is built (from
// the player's record if he has played), then the facility registry, the tourist spawner, the
// stored speed and tourist limit, and the effects manager with its money text start, in this
// order. Start it from the scene load's completion, so that the first depth of the map is marked
// before the scene's objects start.
class ResortBootstrap {
public:
    static constexpr const char* kSceneName = "BeachHotel01";

    // afterMap, if given, is awaited between the map and the registry (the camera set-up).
    static eng::Task<void> EnterResort(std::function<eng::Task<void>()> afterMap = {});
};

}  // namespace game
