#pragma once
#include "game/resort/tasks/TouristTask.h"

namespace game {

// Sunbathing: the tourist takes the lounger in `longChairObject`, lies down on it, and when its
// use time is over gets up and pays. A lounger somebody else already lies on is not taken.
class GotoBask : public TouristTask {
    ENG_BT_TASK(GotoBask)
public:
    eng::SharedFloat UseTime;
    eng::SharedObject longChairObject;
    static void Reflect(eng::BtFields<GotoBask>& f) {
        f.Add("UseTime", &GotoBask::UseTime).Add("longChairObject", &GotoBask::longChairObject);
    }

protected:
    void OnStart() override;
    eng::TaskStatus OnUpdate() override;

private:
    bool lying_ = false;
    double startMark_ = 0.0;
};

}  // namespace game
