#pragma once
#include "engine/anim/StateMachineBehaviour.h"

namespace game {

// The first state: starts the asset loader and moves on ("login") once it is ready.
class ProgressLogin : public eng::StateMachineBehaviour {
    ENG_STATE_BEHAVIOUR(ProgressLogin)
public:
    void OnStateEnter(eng::Animator& animator, const eng::AnimatorStateInfo& state) override;
};

}  // namespace game
