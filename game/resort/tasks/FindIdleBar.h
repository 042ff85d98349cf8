#pragma once
#include "game/resort/tasks/TouristTask.h"

namespace game {

// Finds the resort's bar if it is not full: `Bar` gets its object, `target` the tail of its
// line. Ends in its first update: success if something was found.
class FindIdleBar : public TouristTask {
    ENG_BT_TASK(FindIdleBar)
public:
    eng::SharedObject Bar;
    eng::SharedTransform target;
    static void Reflect(eng::BtFields<FindIdleBar>& f) { f.Add("Bar", &FindIdleBar::Bar).Add("target", &FindIdleBar::target); }

protected:
    void OnStart() override;
    eng::TaskStatus OnUpdate() override { return found_ ? eng::TaskStatus::Success : eng::TaskStatus::Failure; }

private:
    bool found_ = false;
};

}  // namespace game
