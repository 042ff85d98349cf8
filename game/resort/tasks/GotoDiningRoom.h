#pragma once
#include "game/resort/tasks/TouristTask.h"

namespace game {

// Moves the tourist's object straight to `target` at `sharedSpeed` (no navigation), facing it;
// succeeds once he is within `sharedArriveDistance`.
class GotoDiningRoom : public TouristTask {
    ENG_BT_TASK(GotoDiningRoom)
public:
    eng::SharedFloat sharedSpeed;
    eng::SharedTransform target;
    eng::SharedFloat sharedArriveDistance{0.1f};
    static void Reflect(eng::BtFields<GotoDiningRoom>& f) {
        f.Add("sharedSpeed", &GotoDiningRoom::sharedSpeed)
            .Add("target", &GotoDiningRoom::target)
            .Add("sharedArriveDistance", &GotoDiningRoom::sharedArriveDistance);
    }

protected:
    void OnStart() override;
    eng::TaskStatus OnUpdate() override;

private:
    float arriveSq_ = 0.f;
};

}  // namespace game
