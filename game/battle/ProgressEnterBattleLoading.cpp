#include "game/battle/ProgressEnterBattleLoading.h"

#include "engine/assets/AssetLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/framework/AutoLoading.h"
#include "game/framework/ProgressMgr.h"

namespace game {

ENG_REGISTER_STATE_BEHAVIOUR(ProgressEnterBattleLoading);

void ProgressEnterBattleLoading::OnStateEnter(eng::Animator&, const eng::AnimatorStateInfo&) {
    elapsed_ = 0.f;
    sceneRequested_ = false;
    // Without a loading screen no finish comes and the state stays here; the scene still loads.
    eng::Engine::Get()
        .assets()
        .Instantiate(ProgressMgr::kLoadingScreen)
        .Completed([](const eng::AsyncOp<eng::Handle<eng::GameObject>>& op) {
            if (!op.Succeeded() || !op.Result()) return;
            const eng::Handle<eng::GameObject> screen = op.Result();
            auto* loading = screen->AddComponent<AutoLoading>();
            loading->OnFinishLoading.AddListener([screen] {
                eng::Engine::Get().assets().ReleaseInstance(screen.Get());
                ProgressMgr::Instance().CompleteLoading();
            });
        });
}

void ProgressEnterBattleLoading::OnStateUpdate(eng::Animator&, const eng::AnimatorStateInfo&) {
    if (sceneRequested_) return;
    elapsed_ += eng::Time::deltaTime();
    if (elapsed_ < kSceneDelay) return;
    sceneRequested_ = true;
    eng::Engine::Get()
        .assets()
        .LoadScene(BATTLE_SCENE_NAME, eng::LoadSceneMode::Single)
        .Completed([](const eng::AsyncOp<eng::Handle<eng::Scene>>& op) {
            if (!op.Succeeded())
                eng::Log::Error(std::string("The battle scene cannot be loaded: ") + op.Error());
        });
}

}  // namespace game
