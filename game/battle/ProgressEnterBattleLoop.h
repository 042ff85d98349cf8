#pragma once
#include "engine/anim/StateMachineBehaviour.h"

namespace game {

// The fight: the space key leads to the result. Nothing here ends a battle by itself.
class ProgressEnterBattleLoop : public eng::StateMachineBehaviour {
    ENG_STATE_BEHAVIOUR(ProgressEnterBattleLoop)
public:
    void OnStateUpdate(eng::Animator& animator, const eng::AnimatorStateInfo& state) override;
};

}  // namespace game
