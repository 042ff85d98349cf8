#pragma once
#include "game/resort/tasks/TouristTask.h"

namespace game {

// A meal at the restaurant (its object is in the variable `bar` too). The facility in `bar` serves the
// tourist (he gets a seat and sits down); once its use time is over he leaves through it and pays.
class DiningAtRestrant : public TouristTask {
    ENG_BT_TASK(DiningAtRestrant)
public:
    eng::SharedTransform target;  // not used
    eng::SharedFloat UseTime;
    eng::SharedObject bar;
    static void Reflect(eng::BtFields<DiningAtRestrant>& f) {
        f.Add("target", &DiningAtRestrant::target)
            .Add("UseTime", &DiningAtRestrant::UseTime)
            .Add("bar", &DiningAtRestrant::bar);
    }

protected:
    void OnStart() override;
    eng::TaskStatus OnUpdate() override;

private:
    bool served_ = false;
    double startMark_ = 0.0;
};

}  // namespace game
