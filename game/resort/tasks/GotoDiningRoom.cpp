/*
 * Moves the object by hand, one step per update: speed times frame time. The start squares the
 * arrive distance so that the check at the end needs no square root.
 */
#include "game/resort/tasks/GotoDiningRoom.h"

#include <glm/geometric.hpp>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

void GotoDiningRoom::OnStart() {
    const float d = sharedArriveDistance.Value();
    arriveSq_ = d * d;
}

eng::TaskStatus GotoDiningRoom::OnUpdate() {
    eng::Transform* to = target.Value().Get();
    eng::Transform* self = transform();
    if (!to || !self) return eng::TaskStatus::Failure;
    const glm::vec3 goal = to->position();
    glm::vec3 pos = self->position();
    const glm::vec3 flat(goal.x - pos.x, 0.f, goal.z - pos.z);
    // A goal straight above or below gives no heading in the ground plane, so he keeps the way he
    // faces.
    if (glm::dot(flat, flat) > 1e-8f) self->LookAt(goal);
    const glm::vec3 d = goal - pos;
    const float dist = glm::length(d);
    const float step = sharedSpeed.Value() * eng::Time::deltaTime();
    // Landing on the goal avoids overshooting it and dividing by a zero distance. At distance 5
    // with a step of 2 he covers 2/5 of `d`.
    pos = (dist <= step || dist <= 0.f) ? goal : pos + d * (step / dist);
    self->SetPosition(pos);
    const glm::vec3 rest = goal - pos;
    return glm::dot(rest, rest) < arriveSq_ ? eng::TaskStatus::Success : eng::TaskStatus::Running;
}

ENG_REGISTER_BT_TASK(GotoDiningRoom);

}  // namespace game
