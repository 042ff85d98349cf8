#pragma once
#include "game/resort/tasks/TouristTask.h"

namespace game {

// Finds the resort's swimming pool (which never reports full) if it is not full: `publicPool` gets its object, `target` the tail of its
// line. Ends in its first update: success if something was found.
class FindIdlePublicPool : public TouristTask {
    ENG_BT_TASK(FindIdlePublicPool)
public:
    eng::SharedObject publicPool;
    eng::SharedTransform target;
    static void Reflect(eng::BtFields<FindIdlePublicPool>& f) { f.Add("publicPool", &FindIdlePublicPool::publicPool).Add("target", &FindIdlePublicPool::target); }

protected:
    void OnStart() override;
    eng::TaskStatus OnUpdate() override { return found_ ? eng::TaskStatus::Success : eng::TaskStatus::Failure; }

private:
    bool found_ = false;
};

}  // namespace game
