#include "game/framework/ProgressMgr.h"

#include "engine/anim/Animator.h"
#include "engine/assets/AssetLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/framework/AutoLoading.h"
#include "game/framework/GameMgr.h"

namespace game {

eng::Animator* ProgressMgr::ProgressController() {
    eng::Animator* a = _progressController.Get();
    if (a && !a->gameObject()->IsDestroyPending()) return a;
    // Only the start scene makes the game manager: asking for it must not build a second chain.
    if (!GameMgr::HasInstance()) return nullptr;
    a = GameMgr::Instance().gameObject()->GetComponent<eng::Animator>();
    _progressController = a;
    return a;
}

void ProgressMgr::Trigger(const char* name) {
    eng::Animator* a = ProgressController();
    if (!a) {
        eng::Log::Error(std::string("[ProgressMgr] no progress controller for the trigger ") + name);
        return;
    }
    a->SetTrigger(name);
}

void ProgressMgr::Login() {
    Trigger("login");
}
void ProgressMgr::CompleteLoading() {
    Trigger("load_complete");
}
void ProgressMgr::EnterBattle() {
    Trigger("enter_battle");
}
void ProgressMgr::ResultBattle() {
    Trigger("go_result");
}
void ProgressMgr::BackToMain() {
    Trigger("back_to_main");
}

void ProgressMgr::ShowLoading(std::function<void()> onFinishCallBack) {
    eng::Engine::Get()
        .assets()
        .Instantiate(kLoadingScreen)
        .Completed([cb = std::move(onFinishCallBack)](const eng::AsyncOp<eng::Handle<eng::GameObject>>& op) {
            if (!op.Succeeded() || !op.Result()) {
                eng::Log::Error(std::string("[ProgressMgr] the loading screen cannot be shown: ") +
                                op.Error());
                return;
            }
            const eng::Handle<eng::GameObject> screen = op.Result();
            auto* loading = screen->AddComponent<AutoLoading>();
            loading->OnFinishLoading.AddListener([screen] {
                if (eng::Engine::Exists()) eng::Engine::Get().assets().ReleaseInstance(screen.Get());
            });
            if (cb) cb();
        });
}

}  // namespace game
