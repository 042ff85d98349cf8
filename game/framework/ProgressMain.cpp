#include "game/framework/ProgressMain.h"

#include "game/data/DataMgr.h"

#include <fmt/core.h>

#include <exception>
#include <functional>
#include <string>

#include "engine/assets/AssetLoader.h"
#include "engine/async/Awaitables.h"
#include "engine/async/Scheduler.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "game/config/ConfigMgr.h"
#include "game/framework/GameMgr.h"
#include "game/framework/ProgressMgr.h"
#include "game/framework/Singleton.h"
#include "game/resort/CameraMgr.h"
#include "game/resort/ResortBootstrap.h"
#include "game/resort/ResortEconomy.h"
#include "game/ui/EUIPageID.h"
#include "game/ui/UILoadingView.h"
#include "game/ui/UIMgr.h"
#include "game/util/FuncUtil.h"

namespace game {

ENG_REGISTER_STATE_BEHAVIOUR(ProgressMain);

namespace {
[[maybe_unused]] const bool kResetRegistered =
    (detail::RegisterSingletonReset([] { ProgressMain::ResortReady = false; }), true);
}  // namespace

void ProgressMain::OnStateEnter(eng::Animator&, const eng::AnimatorStateInfo&) {
    ResortReady = false;
    if (isFirstEnter)
        LoadMainScene();
    else
        ProgressMgr::Instance().ShowLoading(&ProgressMain::LoadMainScene);
    isFirstEnter = false;
}

void ProgressMain::OnStateUpdate(eng::Animator&, const eng::AnimatorStateInfo&) {
    if (eng::Input::GetKeyDown(eng::KeyCode::Space)) EnterBattle();
    CameraMgr::Instance().Update();
}

void ProgressMain::OnStateExit(eng::Animator&, const eng::AnimatorStateInfo&) {
    ResortReady = false;
}

bool ProgressMain::EnterBattle() {
    if (!ResortReady) return false;
    ResortReady = false;
    ProgressMgr::Instance().EnterBattle();
    return true;
}

void ProgressMain::LoadMainScene() {
    eng::StartDetached(SceneLoad());
}

eng::Task<void> ProgressMain::SceneLoad() {
    // The map, the facilities and the menu all read the tables, and the preparation does not wait
    // for them: the scene comes once they are there, so that its objects start on a built map.
    while (!ConfigMgr::InitFinished()) co_await eng::NextFrame{};
    eng::Engine::Get()
        .assets()
        .LoadScene(MAIN_SCENE_NAME, eng::LoadSceneMode::Single)
        .Completed([](const eng::AsyncOp<eng::Handle<eng::Scene>>& op) {
            if (!op.Succeeded()) {
                eng::Log::Error(fmt::format("[ProgressMain] the scene {} cannot be loaded: {}",
                                            MAIN_SCENE_NAME, op.Error()));
                GameMgr::FailStartup(fmt::format("the resort scene {} cannot be loaded", MAIN_SCENE_NAME));
                return;
            }
            // Started from the completion, before the scene's objects have their first frame.
            eng::StartDetached(ProgressMain_Completed());
        });
}

eng::Task<void> ProgressMain::ProgressMain_Completed() {
    try {
        // Built outside the awaiting expression: g++ 12 may destroy temporaries of a co_await twice.
        const std::function<eng::Task<void>()> camera = [] {
            return CameraMgr::Instance().InitCamera_Lumbra();
        };
        eng::Task<void> enter = ResortBootstrap::EnterResort(camera);
        co_await enter;
    } catch (const std::exception& e) {
        eng::Log::Error(fmt::format("[ProgressMain] entering the resort stopped: {}", e.what()));
        GameMgr::FailStartup("the resort cannot be entered");
        co_return;
    }
    ProgressMain_completed();
}

void ProgressMain::ProgressMain_completed() {
    UIMgr::Instance().Open(EUIPageID::UIMainMenu, {});
    // Back from a battle the menu is shown again as it was; the resort's speed and its tourists
    // come back with the model.
    ResortEconomy::Instance().Restore();
    // A loading screen still fading out over the menu must not swallow the first clicks.
    for (eng::GameObject* root : eng::Engine::Get().scenes().AllRoots())
        if (root->GetComponent<UILoadingView>()) FuncUtil::DisableRaycastTarget(root->transform());
    ResortReady = true;
    // What the resort earned while the player was away, once per start.
    const DataMgr::OfflineEarnings& away = DataMgr::Instance().offlineEarnings();
    if (away.money > 0 && !away.shown) UIMgr::Instance().Open(EUIPageID::UIWelcomeBack, {});
}

}  // namespace game
