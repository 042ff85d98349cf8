#pragma once
#include "game/resort/tasks/TouristTask.h"

namespace game {

// Walks the tourist to `target`; succeeds a little (0.1 s) after he has arrived. Fails while
// `target` holds no point.
class GotoDestination : public TouristTask {
    ENG_BT_TASK(GotoDestination)
public:
    static constexpr double kSettle = 0.1;
    eng::SharedTransform target;
    static void Reflect(eng::BtFields<GotoDestination>& f) { f.Add("target", &GotoDestination::target); }

protected:
    void OnStart() override;
    eng::TaskStatus OnUpdate() override;

private:
    bool arrived_ = false;
    double startMark_ = 0.0;
};

}  // namespace game
