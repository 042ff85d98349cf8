#pragma once
#include "game/resort/tasks/TouristTask.h"

namespace game {

// Picks a water house with room at random: `faclity` gets its object, `target` its check-in
// point (`target` is cleared first). Ends in its first update: success if there was a house.
class FindIdleWaterHouse : public TouristTask {
    ENG_BT_TASK(FindIdleWaterHouse)
public:
    eng::SharedObject faclity;
    eng::SharedTransform target;
    static void Reflect(eng::BtFields<FindIdleWaterHouse>& f) {
        f.Add("faclity", &FindIdleWaterHouse::faclity).Add("target", &FindIdleWaterHouse::target);
    }

protected:
    void OnStart() override;
    eng::TaskStatus OnUpdate() override { return found_ ? eng::TaskStatus::Success : eng::TaskStatus::Failure; }

private:
    bool found_ = false;
};

}  // namespace game
