#pragma once
#include <string_view>

#include "engine/ai/SharedVariable.h"
#include "game/resort/tasks/TouristTask.h"

namespace eng {
class GameObject;
class Transform;
}  // namespace eng

namespace game {

// What a "find an idle place" task found: the place's object and where the tourist goes first.
struct IdlePlace {
    eng::GameObject* object = nullptr;
    eng::Transform* target = nullptr;
};

// One task per kind of place a tourist looks for. A kind says the task's name in tree assets,
// the name of the variable that receives the place, whether `target` is cleared before the
// search, and how to pick a place (nothing when every place of that kind is full):
//   struct K { static constexpr std::string_view Task = "FindIdleBar", Place = "Bar";
//              static constexpr bool ClearTarget = false; static IdlePlace Pick(); };
// Ends in its first update: success if a place was found.
template <class Kind>
class FindIdlePlace : public TouristTask {
public:
    static constexpr std::string_view StaticTypeName() { return Kind::Task; }
    std::string_view TypeName() const override { return StaticTypeName(); }

    eng::SharedObject place;
    eng::SharedTransform target;
    static void Reflect(eng::BtFields<FindIdlePlace>& f) {
        f.Add(Kind::Place.data(), &FindIdlePlace::place).Add("target", &FindIdlePlace::target);
    }

protected:
    void OnStart() override {
        found_ = false;
        if constexpr (Kind::ClearTarget) target.SetValue(nullptr);
        const IdlePlace p = Kind::Pick();
        if (!p.object) return;
        target.SetValue(p.target);
        place.SetValue(p.object);
        found_ = true;
    }
    eng::TaskStatus OnUpdate() override {
        return found_ ? eng::TaskStatus::Success : eng::TaskStatus::Failure;
    }

private:
    bool found_ = false;
};

// The tail of the line of the facility the registry holds, if it is not full.
struct IdleBar {
    static constexpr std::string_view Task = "FindIdleBar", Place = "Bar";
    static constexpr bool ClearTarget = false;
    static IdlePlace Pick();
};
struct IdleDiningRoom {
    static constexpr std::string_view Task = "FindIdleDiningRoom", Place = "DiningRoom";
    static constexpr bool ClearTarget = false;
    static IdlePlace Pick();
};
// The pool never reports full.
struct IdlePublicPool {
    static constexpr std::string_view Task = "FindIdlePublicPool", Place = "publicPool";
    static constexpr bool ClearTarget = false;
    static IdlePlace Pick();
};
// A water house with room at random; the target is its check-in point.
struct IdleWaterHouse {
    static constexpr std::string_view Task = "FindIdleWaterHouse", Place = "faclity";
    static constexpr bool ClearTarget = true;
    static IdlePlace Pick();
};
// A free sun lounger at random; the target is the lounger itself.
struct IdleLongueChair {
    static constexpr std::string_view Task = "FindIdlelLongueChair", Place = "chair";
    static constexpr bool ClearTarget = false;
    static IdlePlace Pick();
};

using FindIdleBar = FindIdlePlace<IdleBar>;
using FindIdleDiningRoom = FindIdlePlace<IdleDiningRoom>;
using FindIdlePublicPool = FindIdlePlace<IdlePublicPool>;
using FindIdleWaterHouse = FindIdlePlace<IdleWaterHouse>;
using FindIdlelLongueChair = FindIdlePlace<IdleLongueChair>;

}  // namespace game
