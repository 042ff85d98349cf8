#pragma once
#include "engine/anim/StateMachineBehaviour.h"

namespace game {

// The fight. It leads to the result by itself a moment after the battle director has found a
// side without a standing unit; the space key leads there at once. A scene without a director,
// or a fight that goes on past the session's limit, is ended as a defeat.
class ProgressEnterBattleLoop : public eng::StateMachineBehaviour {
    ENG_STATE_BEHAVIOUR(ProgressEnterBattleLoop)
public:
    // Game seconds between the decision and the result, so the last blow is seen.
    static constexpr double kResultDelay = 1.5;
    // Real seconds to wait for the scene's battle director.
    static constexpr double kDirectorWait = 5.0;

    void OnStateEnter(eng::Animator& animator, const eng::AnimatorStateInfo& state) override;
    void OnStateUpdate(eng::Animator& animator, const eng::AnimatorStateInfo& state) override;

private:
    void Leave();

    double entered_ = 0.0;
    double waited_ = 0.0;
    double decidedSeen_ = -1.0;
    bool left_ = false;
};

}  // namespace game
