#pragma once
#include "game/resort/tasks/TouristTask.h"

namespace game {

// A drink at the bar. The facility in `bar` serves the tourist (he gets a seat and sits down); once its use
// time is over he leaves through it and pays.
class DrinkingAtBar : public TouristTask {
    ENG_BT_TASK(DrinkingAtBar)
public:
    eng::SharedTransform target;  // not used
    eng::SharedFloat UseTime;
    eng::SharedObject bar;
    static void Reflect(eng::BtFields<DrinkingAtBar>& f) {
        f.Add("target", &DrinkingAtBar::target)
            .Add("UseTime", &DrinkingAtBar::UseTime)
            .Add("bar", &DrinkingAtBar::bar);
    }

protected:
    void OnStart() override;
    eng::TaskStatus OnUpdate() override;

private:
    bool served_ = false;
    double startMark_ = 0.0;
};

}  // namespace game
