/*
 * Sets the local position and rotation of the figure's "Body" child when the animator enters a
 * state. Entering also stores the pose and a rest offset, and the per-frame update adds a sine bob
 * to that offset, so a state must be entered before it is updated.
 */
#include "game/resort/TouristPose.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace game {

namespace {
glm::quat AboutX(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(1.f, 0.f, 0.f));
}
}  // namespace

// Keeps the child in a handle and searches again by name once that handle no longer resolves.
eng::Transform* TouristPose::Body(eng::Animator& animator) {
    if (eng::Transform* body = body_.Get()) return body;
    eng::Transform* body = animator.transform()->Find("Body");
    body_ = body;
    if (body) animator.SetUpdateTarget(body);  // the bob writes it in every walking frame
    return body;
}

void TouristPose::OnStateEnter(eng::Animator& animator, const eng::AnimatorStateInfo& state) {
    eng::Transform* body = Body(animator);
    if (!body) return;
    glm::quat rot(1.f, 0.f, 0.f, 0.f);
    base_ = glm::vec3(0.f);
    if (state.name == "walk") {
        pose_ = Pose::Walk;
    } else if (state.name == "eat") {
        pose_ = Pose::Sit;
        base_ = {0.f, -0.1f, -0.05f};
        rot = AboutX(-8.f);
    } else if (state.name == "lying") {
        pose_ = Pose::Lie;
        base_ = {0.f, 0.35f, -0.55f};
        rot = AboutX(90.f);
    } else if (state.name == "swim") {
        pose_ = Pose::Swim;
        base_ = {0.f, 0.2f, -0.5f};
        rot = AboutX(70.f);
    } else {
        // Other state names keep the zero offset and identity rotation, which also clears the tilt
        // of an earlier pose.
        pose_ = Pose::Stand;
    }
    body->localPosition = base_;
    body->localRotation = rot;
}

void TouristPose::OnStateUpdate(eng::Animator& animator, const eng::AnimatorStateInfo& state) {
    if (pose_ != Pose::Walk && pose_ != Pose::Swim) return;
    eng::Transform* body = Body(animator);
    if (!body) return;
    const float t = state.time;
    // The absolute sine lifts the walker from 0 to 0.06 and never below his base, one step per pi
    // / 9 (about 0.35) of state time; the swimmer moves 0.05 both ways.
    if (pose_ == Pose::Walk)
        body->localPosition = base_ + glm::vec3(0.f, 0.06f * std::fabs(std::sin(t * 9.f)), 0.f);
    else
        body->localPosition = base_ + glm::vec3(0.f, 0.05f * std::sin(t * 3.f), 0.f);
}

ENG_REGISTER_STATE_BEHAVIOUR(TouristPose);

}  // namespace game
