#pragma once
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace game {

// The result window says who won and what was paid (the reward is paid on entering); its button or the space
// key leads back to the resort. Leaving destroys every pooled object and the pools themselves, so the resort
// builds its pools afresh.
class ProgressEnterBattleResult : public eng::StateMachineBehaviour {
    ENG_STATE_BEHAVIOUR(ProgressEnterBattleResult)
public:
    static constexpr const char* RESULT_WINDOW = "UIBattleResult";
    // The texts that say how the battle went and what it paid.
    static constexpr const char* kTitlePath = "Panel/Title";
    static constexpr const char* kRewardPath = "Panel/Hint";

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
