#pragma once
#include "game/resort/tasks/TouristTask.h"

namespace game {

// Walks to a random wander point and succeeds after a random 15 to 50 seconds, arrived or not.
// `target` becomes the task's own value.
class RandomWalk : public TouristTask {
    ENG_BT_TASK(RandomWalk)
public:
    static constexpr float kMinWalk = 15.f;
    static constexpr float kMaxWalk = 50.f;
    eng::SharedFloat sharedSpeed;
    eng::SharedTransform target;
    eng::SharedFloat sharedArriveDistance{0.1f};
    static void Reflect(eng::BtFields<RandomWalk>& f) {
        f.Add("sharedSpeed", &RandomWalk::sharedSpeed)
            .Add("target", &RandomWalk::target)
            .Add("sharedArriveDistance", &RandomWalk::sharedArriveDistance);
    }
    // Seconds of the walk still to go.
    float walkTime() const;

protected:
    void OnStart() override;
    eng::TaskStatus OnUpdate() override;

private:
    float walkTime_ = 0.f;  // drawn at the start
    double begin_ = 0.0;
};

}  // namespace game
