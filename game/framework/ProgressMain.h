#pragma once
#include "engine/anim/StateMachineBehaviour.h"

namespace eng {
template <class T>
class Task;
}

namespace game {

// The resort state: loads the resort scene and brings up its managers in order, ending with the
// main menu; while it is current it drives the resort camera and offers the way into battle.
class ProgressMain : public eng::StateMachineBehaviour {
    ENG_STATE_BEHAVIOUR(ProgressMain)
public:
    static constexpr const char* MAIN_SCENE_NAME = "BeachHotel01";

    // True until the state is first entered: later entries come back from a battle.
    bool isFirstEnter = true;
    // The resort is built and its main menu open: the way into a battle is open.
    static inline bool ResortReady = false;

    void OnStateEnter(eng::Animator& animator, const eng::AnimatorStateInfo& state) override;
    void OnStateUpdate(eng::Animator& animator, const eng::AnimatorStateInfo& state) override;
    void OnStateExit(eng::Animator& animator, const eng::AnimatorStateInfo& state) override;

    // Into a battle from the resort (the space key, the battle button); false, and nothing
    // happens, while the resort is still being built or a battle is under way.
    static bool EnterBattle();

    // Loads the resort scene (replacing the loaded ones) and enters the resort when it is there.
    static void LoadMainScene();
    // Map, camera, facilities, tourists, effects, then the main menu. A failing step is logged
    // and the steps after it do not run.
    static eng::Task<void> ProgressMain_Completed();
    static void ProgressMain_completed();

private:
    static eng::Task<void> SceneLoad();
};

}  // namespace game
