#pragma once
#include <array>
#include <functional>
#include <string>
#include <string_view>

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
// of the check-in desk. Keeps the number made so far and the people limit the boats fill up to.
class TouristSystem : public Singleton<TouristSystem> {
public:
    static constexpr float kTouristScale = 1.72f;
    static constexpr int kMoneyFxCapacity = 5;
    static constexpr std::array<std::string_view, 10> touristsRes = {
        "Female01",          "Female02",          "Female03",        "Male01",          "Male02",
        "Male03",            "Female_Swimsuit01", "Female_Swimsuit02", "Male_Swimsuit01", "Male_Swimsuit02"};

    int MaxCount = 0;

    // Prepares the coin effect's pool.
    void Init() override;
    int TotalCount() const { return _totalCount; }
    // Creates one tourist at trans (its position and rotation), asynchronously; the handler gets
    // the new object as soon as it exists.
    void CreateTourist(eng::Transform* trans, std::function<void(eng::GameObject*)> OnCreateHandler = {});
    std::string GetRandomTouristResource() const;

private:
    eng::Task<void> Create(eng::Handle<eng::Transform> at, glm::vec3 position, glm::quat rotation,
                           std::function<void(eng::GameObject*)> handler);
    int _totalCount = 0;
};

}  // namespace game
