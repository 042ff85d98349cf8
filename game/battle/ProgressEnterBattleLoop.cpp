#include "game/battle/ProgressEnterBattleLoop.h"

#include "engine/input/Input.h"
#include "game/framework/ProgressMgr.h"

namespace game {

ENG_REGISTER_STATE_BEHAVIOUR(ProgressEnterBattleLoop);

void ProgressEnterBattleLoop::OnStateUpdate(eng::Animator&, const eng::AnimatorStateInfo&) {
    if (eng::Input::GetKeyDown(eng::KeyCode::Space)) ProgressMgr::Instance().ResultBattle();
}

}  // namespace game
