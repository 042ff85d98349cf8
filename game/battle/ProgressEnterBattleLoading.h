#pragma once
#include "engine/anim/StateMachineBehaviour.h"

namespace game {

// Battle loading: puts up the loading screen and, 100 ms later, loads the battle scene in
// place of the resort. The loading screen's end leads on to the battle loop.
class ProgressEnterBattleLoading : public eng::StateMachineBehaviour {
    ENG_STATE_BEHAVIOUR(ProgressEnterBattleLoading)
public:
    static constexpr const char* BATTLE_SCENE_NAME = "RTS_Example_With_New_Syntaxe";
    static constexpr float kSceneDelay = 0.1f;

    void OnStateEnter(eng::Animator& animator, const eng::AnimatorStateInfo& state) override;
    void OnStateUpdate(eng::Animator& animator, const eng::AnimatorStateInfo& state) override;

private:
    float elapsed_ = 0.f;
    bool sceneRequested_ = false;
};

}  // namespace game
