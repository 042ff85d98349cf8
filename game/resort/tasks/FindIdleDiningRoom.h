#pragma once
#include "game/resort/tasks/TouristTask.h"

namespace game {

// Finds the resort's restaurant if it is not full: `DiningRoom` gets its object, `target` the tail of its
// line. Ends in its first update: success if something was found.
class FindIdleDiningRoom : public TouristTask {
    ENG_BT_TASK(FindIdleDiningRoom)
public:
    eng::SharedObject DiningRoom;
    eng::SharedTransform target;
    static void Reflect(eng::BtFields<FindIdleDiningRoom>& f) { f.Add("DiningRoom", &FindIdleDiningRoom::DiningRoom).Add("target", &FindIdleDiningRoom::target); }

protected:
    void OnStart() override;
    eng::TaskStatus OnUpdate() override { return found_ ? eng::TaskStatus::Success : eng::TaskStatus::Failure; }

private:
    bool found_ = false;
};

}  // namespace game
