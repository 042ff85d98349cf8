#pragma once
#include "game/resort/tasks/TouristTask.h"

namespace game {

// Picks a free sun lounger at random: `chair` gets its object, `target` its transform. Ends in
// its first update: success if there was one.
class FindIdlelLongueChair : public TouristTask {
    ENG_BT_TASK(FindIdlelLongueChair)
public:
    eng::SharedObject chair;
    eng::SharedTransform target;
    static void Reflect(eng::BtFields<FindIdlelLongueChair>& f) {
        f.Add("chair", &FindIdlelLongueChair::chair).Add("target", &FindIdlelLongueChair::target);
    }

protected:
    void OnStart() override;
    eng::TaskStatus OnUpdate() override { return found_ ? eng::TaskStatus::Success : eng::TaskStatus::Failure; }

private:
    bool found_ = false;
};

}  // namespace game
