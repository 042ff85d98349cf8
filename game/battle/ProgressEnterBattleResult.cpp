/*
 * Closes a battle: it settles the session, shows the outcome and cleans up on the way out.
 * OnStateEnter takes the record from Finish and asks for the result window, whose completion
 * writes the texts and hooks up the button. The button and the space key both go through
 * BackToMain, and OnStateExit then empties the pools and releases the window. The completion
 * shares window_ with the state through a weak pointer, so it can tell whether the state is still
 * there.
 */
#include "game/battle/ProgressEnterBattleResult.h"

#include <fmt/core.h>

#include <string>
#include <vector>

#include "engine/assets/AssetLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/battle/BattleSession.h"
#include "game/framework/ProgressMgr.h"
#include "game/resources/ResPoolMgr.h"

namespace game {

ENG_REGISTER_STATE_BEHAVIOUR(ProgressEnterBattleResult);

namespace {

// A missing path or a missing Text leaves a warning, and the rest of the page is still filled.
void SetText(eng::GameObject* page, const char* path, const std::string& value) {
    eng::Transform* t = page->transform()->Find(path);
    eng::Text* text = t ? t->gameObject()->GetComponent<eng::Text>() : nullptr;
    if (text)
        text->SetText(value);
    else
        eng::Log::Warning(fmt::format("[ProgressEnterBattleResult] the result page has no text at {}", path));
}

}  // namespace

void ProgressEnterBattleResult::OnStateEnter(eng::Animator&, const eng::AnimatorStateInfo&) {
    // The reward is paid as the result is shown, once per battle.
    const BattleSession::Record record = BattleSession::Instance().Finish(eng::Time::time());
    eng::Log::Info(
        fmt::format("Battle result: {}, reward {}", record.won ? "victory" : "defeat", record.reward));
    auto slot = std::make_shared<eng::Handle<eng::GameObject>>();
    // window_ keeps the slot alive after this method returns, so resetting it on exit is what
    // makes weak.lock() fail for a late window.
    window_ = slot;
    const std::weak_ptr<eng::Handle<eng::GameObject>> weak = slot;
    eng::Engine::Get()
        .assets()
        .Instantiate(RESULT_WINDOW)
        .Completed([weak, record](const eng::AsyncOp<eng::Handle<eng::GameObject>>& op) {
            if (!op.Succeeded() || !op.Result()) {
                // Without a page there is nothing to press: the resort comes back by itself.
                eng::Log::Error(
                    fmt::format("[ProgressEnterBattleResult] the result page cannot be shown: {}; back "
                                "to the resort",
                                op.Error().empty() ? std::string("no instance") : op.Error()));
                // The way back is taken just while this state lives; a failure reported later must
                // not pull the player out of whatever follows.
                if (weak.lock()) ProgressMgr::Instance().BackToMain();
                return;
            }
            eng::GameObject* go = op.Result().Get();
            auto s = weak.lock();
            if (!s) {
                eng::Engine::Get().assets().ReleaseInstance(go);
                return;
            }
            *s = op.Result();
            SetText(go, kTitlePath, BattleSession::TitleText(record.won));
            SetText(go, kRewardPath, BattleSession::RewardText(record.reward));
            // Without a button only the space key leaves.
            eng::Button* button = go->GetComponentInChildren<eng::Button>(false);
            if (!button) return;
            const eng::Handle<eng::Button> b(button);
            button->onClick.AddListener([b] {
                // Once: the button cannot fire a second time.
                if (eng::Button* btn = b.Get()) btn->interactable = false;
                ProgressMgr::Instance().BackToMain();
            });
        });
}

void ProgressEnterBattleResult::OnStateUpdate(eng::Animator&, const eng::AnimatorStateInfo&) {
    if (eng::Input::GetKeyDown(eng::KeyCode::Space)) ProgressMgr::Instance().BackToMain();
}

void ProgressEnterBattleResult::OnStateExit(eng::Animator&, const eng::AnimatorStateInfo&) {
    DisposePools();
    // Both checks count: the slot exists from entering on, but stays empty while the window has
    // not arrived or when it failed to load.
    if (window_ && *window_) eng::Engine::Get().assets().ReleaseInstance(window_->Get());
    window_.reset();
}

void ProgressEnterBattleResult::DisposePools() {
    ResPoolMgr& pools = ResPoolMgr::Instance();
    pools.Dispose();
    eng::Transform* holder = pools.transform();
    std::vector<eng::GameObject*> children;
    // The children are gathered first, so that destroying them cannot shift the indices of the
    // walk.
    for (int i = 0; i < holder->childCount(); ++i) children.push_back(holder->GetChild(i)->gameObject());
    for (eng::GameObject* go : children) eng::Destroy(go);
    pools.ClearPools();
}

}  // namespace game
