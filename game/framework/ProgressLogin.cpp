#include "game/framework/ProgressLogin.h"

#include <string>

#include "engine/assets/AssetLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/framework/ProgressMgr.h"

namespace game {

ENG_REGISTER_STATE_BEHAVIOUR(ProgressLogin);

void ProgressLogin::OnStateEnter(eng::Animator&, const eng::AnimatorStateInfo&) {
    eng::Engine::Get().assets().Initialize().Completed([](const eng::AsyncOp<bool>& op) {
        if (!op.Succeeded() || !op.Result()) {
            // Nothing past this point can load: the game stays at its start.
            eng::Log::Error("[ProgressLogin] the asset loader cannot start: " + op.Error());
            return;
        }
        ProgressMgr::Instance().Login();
    });
}

}  // namespace game
