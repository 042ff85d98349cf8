/*
 * Runs the passage from the resort into the battle as an animator state. OnStateEnter begins the
 * session, hides the pages and asks for the loading screen; OnStateUpdate then asks for the battle
 * scene after a short delay and watches the clock. The state ends through CompleteLoading, called
 * by the screen's finish listener or after the time limit, or through GiveUp, which returns to the
 * resort. The asynchronous completions reach the state through weak pointers to screen_ and
 * sceneFailed_, so those two must be made before the requests start and dropped on exit.
 */
#include "game/battle/ProgressEnterBattleLoading.h"

#include <fmt/core.h>

#include "engine/anim/Animator.h"
#include "engine/assets/AssetLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "game/battle/BattleSession.h"
#include "game/framework/AutoLoading.h"
#include "game/framework/ProgressMgr.h"
#include "game/ui/EUIPageID.h"
#include "game/ui/UIMgr.h"

namespace game {

ENG_REGISTER_STATE_BEHAVIOUR(ProgressEnterBattleLoading);

namespace {

// True while the progress animator is in the state named BattleLoading; without an animator it is
// false, so late callbacks do not move the progress on.
bool StillLoading() {
    eng::Animator* a = ProgressMgr::Instance().ProgressController();
    return a && a->IsInState("BattleLoading");
}

}  // namespace

void ProgressEnterBattleLoading::HideResortPages() {
    if (!UIMgr::HasInstance()) return;
    UIMgr& ui = UIMgr::Instance();
    const int menu = static_cast<int>(EUIPageID::UIMainMenu);
    // Popups over the menu close; the menu itself only hides and comes back as it was.
    if (ui.GetPageIsOpened(menu)) ui.CloseAllExcept(menu);
    ui.Hide(menu);
}

void ProgressEnterBattleLoading::OnStateEnter(eng::Animator& animator, const eng::AnimatorStateInfo&) {
    // A way back asked for before this battle must not cut it short.
    animator.ResetTrigger("back_to_main");
    elapsed_ = 0.f;
    waited_ = 0.0;
    sceneRequested_ = false;
    left_ = false;
    screen_ = std::make_shared<eng::Handle<eng::GameObject>>();
    sceneFailed_ = std::make_shared<bool>(false);
    BattleSession::Instance().Begin(eng::Time::time());
    HideResortPages();
    // screen_ owns the slot and the callback only watches it, so after OnStateExit the lock below
    // fails. A new visit makes a new slot, which an older request cannot fill.
    const std::weak_ptr<eng::Handle<eng::GameObject>> slot = screen_;
    eng::Engine::Get()
        .assets()
        .Instantiate(ProgressMgr::kLoadingScreen)
        .Completed([slot](const eng::AsyncOp<eng::Handle<eng::GameObject>>& op) {
            if (!op.Succeeded() || !op.Result()) {
                eng::Log::Error(
                    fmt::format("[ProgressEnterBattleLoading] the loading screen cannot be shown: {}",
                                op.Error().empty() ? std::string("no instance") : op.Error()));
                return;
            }
            const eng::Handle<eng::GameObject> screen = op.Result();
            auto s = slot.lock();
            // The screen came after the state was left: it is released here, since it was not
            // stored in the slot for a later release.
            if (!s || !StillLoading()) {
                eng::Engine::Get().assets().ReleaseInstance(screen.Get());
                return;
            }
            *s = screen;
            if (eng::Transform* hint = screen->transform()->Find(kLoadingTextPath))
                if (auto* text = hint->gameObject()->GetComponent<eng::Text>()) text->SetText(kLoadingText);
            auto* loading = screen->AddComponent<AutoLoading>();
            loading->OnFinishLoading.AddListener([screen] {
                if (eng::Engine::Exists() && screen)
                    eng::Engine::Get().assets().ReleaseInstance(screen.Get());
                // A screen finishing after the state gave up leads nowhere.
                if (StillLoading()) ProgressMgr::Instance().CompleteLoading();
            });
        });
}

void ProgressEnterBattleLoading::OnStateUpdate(eng::Animator&, const eng::AnimatorStateInfo&) {
    if (left_) return;
    // Counted in unscaled time, so the limit runs on even when game time is slowed or halted;
    // elapsed_ below follows game time.
    waited_ += eng::Time::unscaledDeltaTime();
    if (sceneFailed_ && *sceneFailed_) return GiveUp("its scene cannot be loaded");
    if (waited_ > BattleSession::kLoadingTimeout) {
        if (eng::Engine::Get().scenes().GetSceneByName(BATTLE_SCENE_NAME)) {
            eng::Log::Error(
                fmt::format("[ProgressEnterBattleLoading] the loading screen did not finish within {} s; "
                            "the battle starts without it",
                            BattleSession::kLoadingTimeout));
            // Set first, so that further updates before the animator changes state do not complete
            // or give up a second time.
            left_ = true;
            if (screen_ && *screen_) eng::Engine::Get().assets().ReleaseInstance(screen_->Get());
            ProgressMgr::Instance().CompleteLoading();
            return;
        }
        return GiveUp("it did not load in time");
    }
    if (sceneRequested_) return;
    elapsed_ += eng::Time::deltaTime();
    if (elapsed_ < kSceneDelay) return;
    sceneRequested_ = true;
    const std::weak_ptr<bool> failed = sceneFailed_;
    eng::Engine::Get()
        .assets()
        .LoadScene(BATTLE_SCENE_NAME, eng::LoadSceneMode::Single)
        .Completed([failed](const eng::AsyncOp<eng::Handle<eng::Scene>>& op) {
            if (op.Succeeded()) return;
            eng::Log::Error(std::string("The battle scene cannot be loaded: ") + op.Error());
            // The completion just raises the flag and the next OnStateUpdate acts on it; if the
            // state is gone, there is nothing to raise.
            if (auto f = failed.lock()) *f = true;
        });
}

void ProgressEnterBattleLoading::GiveUp(const char* why) {
    left_ = true;
    eng::Log::Error(
        fmt::format("[ProgressEnterBattleLoading] the battle is given up: {}; back to the resort", why));
    if (screen_ && *screen_) eng::Engine::Get().assets().ReleaseInstance(screen_->Get());
    BattleSession::Instance().Abandon();
    ProgressMgr::Instance().BackToMain();
}

void ProgressEnterBattleLoading::OnStateExit(eng::Animator&, const eng::AnimatorStateInfo&) {
    // Only the slot goes here; the screen object is released by its finish listener, the time
    // limit or GiveUp.
    screen_.reset();
    sceneFailed_.reset();
}

}  // namespace game
