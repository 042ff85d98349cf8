#pragma once
#include "game/resort/tasks/TouristTask.h"

namespace eng {
class Transform;
}

namespace game {

// A swim: the tourist enters the pool in `swimPool`, swims from one swim point to another (a new
// one every 1 to 60 seconds) and leaves and pays when the pool's use time is over.
class SwimmingAtPool : public TouristTask {
    ENG_BT_TASK(SwimmingAtPool)
public:
    static constexpr float kMinSwim = 1.f;
    static constexpr float kMaxSwim = 60.f;
    eng::SharedTransform target;  // not used
    eng::SharedFloat UseTime;
    eng::SharedObject swimPool;
    static void Reflect(eng::BtFields<SwimmingAtPool>& f) {
        f.Add("target", &SwimmingAtPool::target)
            .Add("UseTime", &SwimmingAtPool::UseTime)
            .Add("swimPool", &SwimmingAtPool::swimPool);
    }
    int swimsStarted() const { return swims_; }

protected:
    void OnStart() override;
    eng::TaskStatus OnUpdate() override;

private:
    void Swim();
    bool entered_ = false;
    double startMark_ = 0.0;
    double swimMark_ = 0.0;
    float swimInterval_ = 0.f;
    int swims_ = 0;
    eng::Handle<eng::Transform> swimPoints_;
};

}  // namespace game
