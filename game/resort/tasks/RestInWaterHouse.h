#pragma once
#include "game/resort/tasks/TouristTask.h"

namespace game {

// A stay in the water house in `facility`: the tourist goes in (unless it is full), walks about
// inside, a step of one unit every 2 to 5 seconds, and leaves and pays when its use time is over.
// The wander rhythm carries over from one stay to the next.
class RestInWaterHouse : public TouristTask {
    ENG_BT_TASK(RestInWaterHouse)
public:
    static constexpr float kMinWander = 2.f;
    static constexpr float kMaxWander = 5.f;
    eng::SharedTransform target;
    eng::SharedObject facility;
    eng::SharedFloat UseTime;
    static void Reflect(eng::BtFields<RestInWaterHouse>& f) {
        f.Add("target", &RestInWaterHouse::target)
            .Add("facility", &RestInWaterHouse::facility)
            .Add("UseTime", &RestInWaterHouse::UseTime);
    }
    int wanderSteps() const { return steps_; }

protected:
    void OnStart() override;
    eng::TaskStatus OnUpdate() override;

private:
    void Wander();
    bool entered_ = false;
    double startMark_ = 0.0;
    double wanderMark_ = 0.0;
    float wanderInterval_ = 0.f;
    int steps_ = 0;
};

}  // namespace game
