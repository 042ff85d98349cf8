#pragma once
#include <memory>

#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace game {

// Battle loading: hides the resort's pages, puts up the loading screen and, 100 ms later, loads
// the battle scene in place of the resort. The loading screen's end leads on to the battle loop.
// Nothing waits for ever: when the screen has not finished within the session's loading limit,
// the fight goes on if its scene is there, otherwise the resort comes back.
class ProgressEnterBattleLoading : public eng::StateMachineBehaviour {
    ENG_STATE_BEHAVIOUR(ProgressEnterBattleLoading)
public:
    static constexpr const char* BATTLE_SCENE_NAME = "RTS_Example_With_New_Syntaxe";
    static constexpr float kSceneDelay = 0.1f;
    static constexpr const char* kLoadingText = "Loading the battle...";
    // Where the loading screen shows what loads.
    static constexpr const char* kLoadingTextPath = "Root/Hint";

    void OnStateEnter(eng::Animator& animator, const eng::AnimatorStateInfo& state) override;
    void OnStateUpdate(eng::Animator& animator, const eng::AnimatorStateInfo& state) override;
    void OnStateExit(eng::Animator& animator, const eng::AnimatorStateInfo& state) override;

    // The resort's pages go out of sight and out of reach during a battle.
    static void HideResortPages();

private:
    void GiveUp(const char* why);

    float elapsed_ = 0.f;
    double waited_ = 0.0;
    bool sceneRequested_ = false;
    bool left_ = false;
    // Shared with the instantiation's completion, which may come after the state is left.
    std::shared_ptr<eng::Handle<eng::GameObject>> screen_;
    std::shared_ptr<bool> sceneFailed_;
};

}  // namespace game
