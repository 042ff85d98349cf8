#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/Object.h"

namespace eng {
class Transform;
}

namespace game {

// Makes a tourist's animation state readable on his primitive figure: it places the "Body"
// child of the animator's object for the state (upright, sitting, lying, swimming) and bobs it
// while he walks or swims.
class TouristPose : public eng::StateMachineBehaviour {
    ENG_STATE_BEHAVIOUR(TouristPose)
public:
    void OnStateEnter(eng::Animator& animator, const eng::AnimatorStateInfo& state) override;
    void OnStateUpdate(eng::Animator& animator, const eng::AnimatorStateInfo& state) override;
    // Only walking and swimming move the body from frame to frame.
    bool UpdatesIn(std::string_view state) const override { return state == "walk" || state == "swim"; }

private:
    enum class Pose { Stand, Walk, Sit, Lie, Swim };
    eng::Transform* Body(eng::Animator& animator);
    eng::Handle<eng::Transform> body_;
    Pose pose_ = Pose::Stand;
    glm::vec3 base_{0.f};
};

}  // namespace game
