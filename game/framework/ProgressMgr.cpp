/*
 * Turns each phase change of the game into a trigger on one animator, found on the game manager's
 * object and kept in a handle between calls. The phase methods differ in the trigger name alone
 * and share one sender, which logs and drops the request when there is no controller. The loading
 * screen is separate from the triggers: it is instantiated asynchronously, and the caller's
 * callback runs once that attempt has ended, well or badly.
 */
#include "game/framework/ProgressMgr.h"

#include <fmt/core.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/assets/AssetLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/framework/AutoLoading.h"
#include "game/framework/GameMgr.h"
#include "game/framework/ProgressPrepareLoad.h"

namespace game {

eng::Animator* ProgressMgr::ProgressController() {
    eng::Animator* a = _progressController.Get();
    // An object already marked for destruction still resolves through the handle, so it is refused
    // here and the controller is looked up again.
    if (a && !a->gameObject()->IsDestroyPending()) return a;
    // Only the start scene makes the game manager: asking for one here would start a second
    // start-up chain.
    if (!GameMgr::HasInstance()) return nullptr;
    a = GameMgr::Instance().gameObject()->GetComponent<eng::Animator>();
    _progressController = a;
    return a;
}

void ProgressMgr::Trigger(const char* name) {
    eng::Animator* a = ProgressController();
    if (!a) {
        eng::Log::Error(fmt::format("[ProgressMgr] no progress controller for the trigger {}", name));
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

bool ProgressMgr::HasPrepareLoaded() const {
    return ProgressPrepareLoad::HasPrepareLoaded;
}

void ProgressMgr::ShowLoading(std::function<void()> onFinishCallBack) {
    eng::Engine::Get()
        .assets()
        .Instantiate(kLoadingScreen)
        .Completed([cb = std::move(onFinishCallBack)](const eng::AsyncOp<eng::Handle<eng::GameObject>>& op) {
            eng::GameObject* screen = op.Succeeded() ? op.Result().Get() : nullptr;
            if (!screen) {
                eng::Log::Error(fmt::format("[ProgressMgr] the loading screen cannot be shown: {}",
                                            op.Error().empty() ? std::string("no instance") : op.Error()));
            } else {
                auto* loading = screen->AddComponent<AutoLoading>();
                const eng::Handle<eng::GameObject> handle(screen);
                loading->OnFinishLoading.AddListener([handle] {
                    if (eng::Engine::Exists() && handle)
                        eng::Engine::Get().assets().ReleaseInstance(handle.Get());
                });
            }
            // Runs after the listener is attached, so work started by the callback finds the
            // screen set up. ProgressPrepareLoad passes an empty function, hence the test.
            if (cb) cb();
        });
}

}  // namespace game
