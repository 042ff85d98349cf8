#include "game/resort/tasks/GotoDestination.h"

#include "engine/core/Transform.h"
#include "game/resort/Tourist.h"

namespace game {

void GotoDestination::OnStart() {
    arrived_ = false;
    startMark_ = 0.0;
    Tourist* t = tourist();
    if (eng::Transform* to = target.Value().Get(); to && t) t->MoveTo(to->position());
}

eng::TaskStatus GotoDestination::OnUpdate() {
    Tourist* t = tourist();
    if (!target.Value() || !t) return eng::TaskStatus::Failure;
    if (t->IsArrival())
        arrived_ = true;
    else if (!arrived_)
        return eng::TaskStatus::Running;
    if (startMark_ == 0.0) startMark_ = Now();
    return Now() - startMark_ > kSettle ? eng::TaskStatus::Success : eng::TaskStatus::Running;
}

ENG_REGISTER_BT_TASK(GotoDestination);

}  // namespace game
