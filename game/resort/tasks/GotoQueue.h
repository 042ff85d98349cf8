#pragma once
#include "game/resort/tasks/TouristTask.h"

namespace eng {
class Transform;
}

namespace game {

// Takes the first free place of the line of the facility in `facility` and waits there until the
// facility admits the tourist. Fails when the line is full.
class GotoQueue : public TouristTask {
    ENG_BT_TASK(GotoQueue)
public:
    eng::SharedTransform target;  // not used
    eng::SharedObject facility;
    static void Reflect(eng::BtFields<GotoQueue>& f) {
        f.Add("target", &GotoQueue::target).Add("facility", &GotoQueue::facility);
    }

protected:
    void OnStart() override;
    eng::TaskStatus OnUpdate() override;

private:
    bool placed_ = false;
};

}  // namespace game
