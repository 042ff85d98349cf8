/*
 * Watches a running fight from an animator state and leaves for the result when it is decided.
 * While the session has no outcome, OnStateUpdate looks for a missing director and an overlong
 * fight, and decides either as lost. Once there is an outcome, it waits out the result delay and
 * calls Leave.
 */
#include "game/battle/ProgressEnterBattleLoop.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/battle/BattleDirector.h"
#include "game/battle/BattleSession.h"
#include "game/framework/ProgressMgr.h"

namespace game {

ENG_REGISTER_STATE_BEHAVIOUR(ProgressEnterBattleLoop);

namespace {

bool HasDirector() {
    for (eng::GameObject* root : eng::Engine::Get().scenes().AllRoots())
        if (root->GetComponentInChildren<BattleDirector>(false)) return true;
    return false;
}

}  // namespace

void ProgressEnterBattleLoop::OnStateEnter(eng::Animator&, const eng::AnimatorStateInfo&) {
    entered_ = eng::Time::time();
    waited_ = 0.0;
    decidedSeen_ = -1.0;
    left_ = false;
}

void ProgressEnterBattleLoop::OnStateUpdate(eng::Animator&, const eng::AnimatorStateInfo&) {
    if (left_) return;
    if (eng::Input::GetKeyDown(eng::KeyCode::Space)) return Leave();
    BattleSession& session = BattleSession::Instance();
    const double now = eng::Time::time();
    if (!session.outcome()) {
        waited_ += eng::Time::unscaledDeltaTime();
        // The search through the scene roots starts after the wait has passed, which gives the
        // scene time to bring its director.
        if (waited_ > kDirectorWait && !HasDirector()) {
            eng::Log::Error(
                "[ProgressEnterBattleLoop] the battle scene has no battle director; the battle ends");
            session.Decide(false, now);
        } else if (now - entered_ > BattleSession::kFightTimeout) {
            eng::Log::Warning(
                "[ProgressEnterBattleLoop] the fight took too long; the enemies hold the field");
            session.Decide(false, now);
        }
        // Asked again, because Decide above may have set the outcome in this very frame.
        if (!session.outcome()) return;
    }
    // Noted once: seen at 40.0, the result follows in the first frame at or after 41.5.
    if (decidedSeen_ < 0.0) decidedSeen_ = now;
    if (now - decidedSeen_ >= kResultDelay) Leave();
}

void ProgressEnterBattleLoop::Leave() {
    left_ = true;
    ProgressMgr::Instance().ResultBattle();
}

}  // namespace game
