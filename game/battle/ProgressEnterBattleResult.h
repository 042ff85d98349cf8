#pragma once
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace game {

// The result window: its button or the space key leads back to the resort. Leaving destroys
// every pooled object and the pools themselves, so the resort builds its pools afresh.
class ProgressEnterBattleResult : public eng::StateMachineBehaviour {
    ENG_STATE_BEHAVIOUR(ProgressEnterBattleResult)
public:
    static constexpr const char* RESULT_WINDOW = "UIBattleResult";

    void OnStateEnter(eng::Animator& animator, const eng::AnimatorStateInfo& state) override;
    void OnStateUpdate(eng::Animator& animator, const eng::AnimatorStateInfo& state) override;
    void OnStateExit(eng::Animator& animator, const eng::AnimatorStateInfo& state) override;

    // The pool clean-up of leaving the result.
    static void DisposePools();

private:
    // A shared slot, so that a window arriving after the state was left is released at once.
    std::shared_ptr<eng::Handle<eng::GameObject>> window_;
};

}  // namespace game
