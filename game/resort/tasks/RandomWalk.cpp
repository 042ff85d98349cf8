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
}

eng::TaskStatus RandomWalk::OnUpdate() {
    walkTime_ -= eng::Time::deltaTime();
    return walkTime_ < 0.f ? eng::TaskStatus::Success : eng::TaskStatus::Running;
}

ENG_REGISTER_BT_TASK(RandomWalk);

}  // namespace game
