#include "game/resort/tasks/RandomWalk.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/resort/FacilityFacade.h"
#include "game/resort/Tourist.h"

namespace game {

void RandomWalk::OnStart() {
    const auto& points = FacilityFacade::Instance().WonderPoints;
    // Without wander points he stays where he is for the walk time.
    eng::Transform* point = nullptr;
    if (!points.empty())
        point =
            points[static_cast<std::size_t>(eng::Random::Range(0, static_cast<int>(points.size())))].Get();
    target.SetPrivateValue(point);
    if (Tourist* t = tourist(); t && point) t->MoveTo(point->position());
    walkTime_ = eng::Random::Range(kMinWalk, kMaxWalk);
    // The walk counts from the start of this frame: its first update is a frame's worth in.
    begin_ = Now() - static_cast<double>(eng::Time::deltaTime());
}

eng::TaskStatus RandomWalk::OnUpdate() {
    if (Now() - begin_ > static_cast<double>(walkTime_)) return eng::TaskStatus::Success;
    // A deadline rather than a countdown, so that the walk can sleep through to its end.
    SleepUntil(begin_ + static_cast<double>(walkTime_));
    return eng::TaskStatus::Running;
}

float RandomWalk::walkTime() const {
    return walkTime_ - static_cast<float>(Now() - begin_);
}

ENG_REGISTER_BT_TASK(RandomWalk);

}  // namespace game
