#pragma once
#include "engine/anim/StateMachineBehaviour.h"

namespace eng {
template <class T>
class Task;
}

namespace game {

// The preparation state: puts up the loading screen and reads the player's character record,
// then moves on ("load_complete").
class ProgressPrepareLoad : public eng::StateMachineBehaviour {
    ENG_STATE_BEHAVIOUR(ProgressPrepareLoad)
public:
    // Set once the preparation has finished; never cleared while the process runs.
    static inline bool HasPrepareLoaded = false;

    void OnStateEnter(eng::Animator& animator, const eng::AnimatorStateInfo& state) override;

    // 100 ms of the main loop, the character record, then FinishLoading.
    static eng::Task<void> InitAll();
    static void FinishLoading();
};

}  // namespace game
