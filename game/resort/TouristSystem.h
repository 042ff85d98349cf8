#pragma once
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "game/framework/Singleton.h"

namespace eng {
class GameObject;
class Transform;
template <class T>
class Task;
}  // namespace eng

namespace game {

// The tourist spawner: makes one tourist at a time at a drop-off point and sends him to the line
// of the check-in desk. Keeps the tourists that exist, the people limit, and brings the boats
// that fill the resort up to that limit.
class TouristSystem : public Singleton<TouristSystem> {
public:
    static constexpr float kTouristScale = 1.72f;
    static constexpr int kMoneyFxCapacity = 5;
    static constexpr std::array<std::string_view, 10> touristsRes = {
        "Female01", "Female02",          "Female03",          "Male01",          "Male02",
        "Male03",   "Female_Swimsuit01", "Female_Swimsuit02", "Male_Swimsuit01", "Male_Swimsuit02"};

    static constexpr const char* kBoatAddress = "BoatBreak";
    static constexpr glm::vec3 kBoatPosition{-0.5f, -8.5f, 324.9f};
    static constexpr glm::vec3 kBoatEuler{0.f, -90.f, 0.f};
    // A boat that brings many at once (a resort coming back after a battle or a load) puts them
    // down faster, so that the whole limit is ashore within about this many game seconds.
    static constexpr float kRefillSeconds = 40.f;

    // The people limit.
    int MaxCount = 0;

    // Prepares the coin effect's pool.
    void Init() override;
    // Tourists that exist now (those gone with their scene are not counted).
    int TotalCount() const;
    // Tourists made since the process started.
    int CreatedCount() const { return _createdCount; }
    // Creates one tourist at trans (its position and rotation), asynchronously; the handler gets
    // the new object as soon as it exists.
    void CreateTourist(eng::Transform* trans, std::function<void(eng::GameObject*)> OnCreateHandler = {});
    std::string GetRandomTouristResource() const;

    // One boat for peopleCount tourists, unless the limit is reached or a boat is under way.
    void AdditionalBoat(int peopleCount);
    // A boat for whoever is missing below the limit, if none is under way.
    void KeepFilled();
    bool BoatUnderWay() const { return !_nextBoat; }

private:
    eng::Task<void> BoatArrival(int peopleCount);
    eng::Task<void> Create(eng::Handle<eng::Transform> at, glm::vec3 position, glm::quat rotation,
                           std::function<void(eng::GameObject*)> handler);
    int _createdCount = 0;
    // The tourists made; those destroyed are dropped when counted.
    mutable std::vector<eng::Handle<eng::GameObject>> _alive;
    bool _nextBoat = true;
};

}  // namespace game
