/*
 * Update first retries EnterBattle from battleAt on until it succeeds, then times the BattleResult
 * state and calls BackToMain once for each time that state is shown.
 */
#include "game/battle/BattleAutoPilot.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/framework/ProgressMain.h"
#include "game/framework/ProgressMgr.h"

namespace game {

ENG_REGISTER_COMPONENT(BattleAutoPilot);

void BattleAutoPilot::Update() {
    const double now = eng::Time::time();
    if (!_entered) {
        if (now >= battleAt && ProgressMain::EnterBattle()) {
            _entered = true;
            eng::Log::Info("Into the battle at " + std::to_string(now) + " s");
        }
        return;
    }
    eng::Animator* a = ProgressMgr::Instance().ProgressController();
    if (!a || !a->IsInState("BattleResult")) {
        // A negative time means the page is not showing; resetting it here makes the next page
        // count from zero.
        _resultSince = -1.0;
        return;
    }
    if (_resultSince < 0.0) {
        _resultSince = now;
        _taken = false;
    }
    if (!_taken && now - _resultSince >= resultAfter) {
        _taken = true;
        ProgressMgr::Instance().BackToMain();
    }
}

}  // namespace game
