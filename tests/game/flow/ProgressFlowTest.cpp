// The progress machine and its first states: triggers, the loading screen, the way into the resort.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/assets/AssetLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "game/config/ConfigMgr.h"
#include "game/framework/AutoLoading.h"
#include "game/framework/GameMgr.h"
#include "game/framework/ProgressMain.h"
#include "game/framework/ProgressMgr.h"
#include "game/framework/ProgressPrepareLoad.h"
#include "game/ui/EUIPageID.h"
#include "game/ui/UILoadingView.h"
#include "game/ui/UIMgr.h"
#include "tests/support/EngineFixture.h"

namespace {

using game::ProgressMgr;

// The progress controller's states and triggers, without behaviours, so that only the triggers move it.
constexpr const char* kBareController = R"({"entry": "Login", "states": [
  {"name": "Login", "transitions": [{"trigger": "login", "to": "Preparation"}]},
  {"name": "Preparation", "transitions": [{"trigger": "load_complete", "to": "Main"}]},
  {"name": "Main", "transitions": [{"trigger": "enter_battle", "to": "BattleLoading"}]},
  {"name": "BattleLoading", "transitions": [{"trigger": "load_complete", "to": "BattleLoop"}]},
  {"name": "BattleLoop", "transitions": [{"trigger": "go_result", "to": "BattleResult"}]},
  {"name": "BattleResult", "transitions": [{"trigger": "back_to_main", "to": "Main"}]}]})";

// Tests run on a hand-built manager object, on single components or on the real start scene. The
// static lookups search the live scenes again at each call, so they can be polled between frames
// and keep no stale pointers.
class ProgressFlowTest : public testing_support::EngineTest {
protected:
    std::shared_ptr<const eng::AnimatorController> BareController() {
        std::string error;
        auto c = eng::AnimatorController::Parse(kBareController, "bare", error);
        // ASSERT_TRUE needs a function returning void, so a parse failure is only recorded here
        // and the empty result is still returned.
        EXPECT_TRUE(c) << error;
        return c;
    }
    // A game manager object whose controller only moves on triggers.
    eng::Animator* BareGameMgr() {
        eng::GameObject* go = eng::GameObject::Create("GameMgr");
        auto* animator = go->AddComponent<eng::Animator>();
        animator->SetController(BareController());
        go->AddComponent<game::GameMgr>();
        return animator;
    }
    static std::vector<eng::GameObject*> LoadingScreens() {
        std::vector<eng::GameObject*> out;
        for (eng::GameObject* root : eng::Engine::Get().scenes().AllRoots())
            if (root->GetComponent<game::UILoadingView>() && !root->IsDestroyPending()) out.push_back(root);
        return out;
    }
    static eng::Scene* Resort() {
        // Null while no scene of that name is loaded, so the tests also use it to ask whether the
        // resort is there.
        return eng::Engine::Get().scenes().GetSceneByName(game::ProgressMain::MAIN_SCENE_NAME);
    }
};

TEST_F(ProgressFlowTest, TriggersMoveThroughTheStatesAndWaitForTheStateThatTakesThem) {
    eng::Animator* a = BareGameMgr();
    Frames(1);
    EXPECT_EQ(a->currentStateName(), "Login");

    // Set before its state is reached: it stays set through Login and takes Preparation on at once.
    ProgressMgr::Instance().CompleteLoading();
    Frames(3);
    EXPECT_EQ(a->currentStateName(), "Login");
    ProgressMgr::Instance().Login();
    // One frame makes one transition. Although load_complete is already set, the machine stops at
    // Preparation and reaches Main only with the next frame.
    Frames(1);
    EXPECT_EQ(a->currentStateName(), "Preparation");
    Frames(1);
    EXPECT_EQ(a->currentStateName(), "Main");

    // The order follows the controller's transitions, since each step starts in the state the
    // previous one reached. load_complete serves twice: it left Preparation above and leaves
    // BattleLoading here.
    const struct {
        void (ProgressMgr::*set)();
        const char* state;
    } steps[] = {{&ProgressMgr::EnterBattle, "BattleLoading"},
                 {&ProgressMgr::CompleteLoading, "BattleLoop"},
                 {&ProgressMgr::ResultBattle, "BattleResult"},
                 {&ProgressMgr::BackToMain, "Main"}};
    for (const auto& step : steps) {
        (ProgressMgr::Instance().*step.set)();
        Frames(1);
        EXPECT_EQ(a->currentStateName(), step.state);
    }
    // A trigger the current state has no way out for changes nothing yet.
    ProgressMgr::Instance().BackToMain();
    Frames(2);
    EXPECT_EQ(a->currentStateName(), "Main");
}

TEST_F(ProgressFlowTest, TheControllerIsFetchedAgainOnceTheKeptOneIsGone) {
    eng::Animator* first = BareGameMgr();
    // This makes ProgressMgr find and keep the first animator. Without it the last check could be
    // a plain first lookup and would show nothing about replacing a kept one.
    EXPECT_EQ(ProgressMgr::Instance().ProgressController(), first);
    eng::GameObject* mgr = first->gameObject();
    // Only the component goes; its object stays and receives the second animator. The frame lets
    // the destruction take effect before the new one is added.
    eng::Destroy(first);
    Frames(1);
    auto* second = mgr->AddComponent<eng::Animator>();
    second->SetController(BareController());
    EXPECT_EQ(ProgressMgr::Instance().ProgressController(), second);
}

TEST_F(ProgressFlowTest, WithoutAGameManagerTriggersAreLoggedAndNoChainStarts) {
    ProgressMgr::Instance().Login();
    EXPECT_TRUE(
        log_->Contains(eng::LogLevel::Error, "[ProgressMgr] no progress controller for the trigger login"));
    // The failed lookup must not create a GameMgr as a side effect.
    EXPECT_FALSE(game::GameMgr::HasInstance());
}

TEST_F(ProgressFlowTest, ShowLoadingCallsBackAsSoonAsTheScreenExistsAndTheScreenReleasesItself) {
    int called = 0;
    ProgressMgr::Instance().ShowLoading([&] { ++called; });
    // The callback does not run inside ShowLoading itself; it waits for the screen, which takes a
    // frame.
    EXPECT_EQ(called, 0);
    Frames(1);
    ASSERT_EQ(called, 1);
    auto screens = LoadingScreens();
    ASSERT_EQ(screens.size(), 1u);
    eng::GameObject* screen = screens[0];
    auto* loading = screen->GetComponent<game::AutoLoading>();
    ASSERT_NE(loading, nullptr);
    int finished = 0;
    loading->OnFinishLoading.AddListener([&] { ++finished; });

    // The screen shows for 1.5 s, says so, and its actions run one second later.
    engine().RunSeconds(2.3);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(LoadingScreens().size(), 1u);
    engine().RunSeconds(0.4);
    EXPECT_EQ(finished, 1);
    Frames(1);
    EXPECT_TRUE(LoadingScreens().empty());
}

TEST_F(ProgressFlowTest, FinishLoadingRunsTheActionsOncePerCallASecondLater) {
    auto* loading = eng::GameObject::Create("Screen")->AddComponent<game::AutoLoading>();
    loading->FinishLoading();  // nothing registered: nothing happens, nothing fails
    // This outlasts the one-second delay, so the call made without listeners has expired before
    // one is added and cannot add to the count.
    engine().RunSeconds(1.1);
    int runs = 0;
    loading->OnFinishLoading.AddListener([&] { ++runs; });
    loading->FinishLoading();
    // Calls are not merged: each has its own delay, so one listener and two calls give two runs.
    // The checks at 0.9 s and 1.1 s bracket the second.
    loading->FinishLoading();
    engine().RunSeconds(0.9);
    EXPECT_EQ(runs, 0);
    engine().RunSeconds(0.2);
    EXPECT_EQ(runs, 2);
}

TEST_F(ProgressFlowTest, TheStartSceneLeadsIntoTheResortAndItsMainMenu) {
    std::string error;
    ASSERT_TRUE(engine().assets().LoadSceneNow("GameStart", eng::LoadSceneMode::Single, error)) << error;
    bool screenCameAcross = false;
    for (int i = 0;
         i < 300 && !game::UIMgr::Instance().GetPage(static_cast<int>(game::EUIPageID::UIMainMenu)); ++i) {
        Frames(1);
        // The screen and the resort may exist together for only a few frames, so this is sampled
        // every frame and stays true once seen.
        screenCameAcross = screenCameAcross || (Resort() && !LoadingScreens().empty());
    }
    ASSERT_NE(game::UIMgr::Instance().GetPage(static_cast<int>(game::EUIPageID::UIMainMenu)), nullptr);
    EXPECT_TRUE(game::ProgressPrepareLoad::HasPrepareLoaded);
    EXPECT_TRUE(ProgressMgr::Instance().HasPrepareLoaded());
    EXPECT_EQ(ProgressMgr::Instance().ProgressController()->currentStateName(), "Main");
    // The preparation's loading screen stays up while the resort replaces the start scene.
    EXPECT_TRUE(screenCameAcross);

    int at = 0;
    for (const char* line :
         {"Patch over ok", "Config ok", "读取本地数据", "加载地图", "加载界面UIMainMenu"}) {
        const int found = log_->IndexOf(line, at);
        EXPECT_GE(found, 0) << line << " missing or out of order";
        // The next search starts from this hit, which is what enforces the order. A missing line
        // leaves the position alone, so the later lines are still checked.
        if (found >= 0) at = found;
    }
    // Longer than the 2.5 s from a loading screen's appearance to its finishing actions.
    engine().RunSeconds(3.0);
    EXPECT_TRUE(LoadingScreens().empty());
}

TEST_F(ProgressFlowTest, OnlyLaterEntriesIntoMainPutUpALoadingScreenBeforeTheSceneLoads) {
    game::ConfigMgr::Instance().Init();
    for (int i = 0; i < 20 && !game::ConfigMgr::InitFinished(); ++i) Frames(1);
    game::UIMgr::Instance().Init();
    // The state is driven by hand, so the test decides when Main is entered. The animator has no
    // controller and serves only as the argument.
    game::ProgressMain main;
    eng::Animator* a = eng::GameObject::Create("Host")->AddComponent<eng::Animator>();
    const std::string name = "Main";
    const eng::AnimatorStateInfo info{name, 2, 0.f};

    main.OnStateEnter(*a, info);
    // The first entry clears the flag, which is why the second call on the same object takes the
    // path with a loading screen.
    EXPECT_FALSE(main.isFirstEnter);
    for (int i = 0; i < 10 && !Resort(); ++i) Frames(1);
    ASSERT_NE(Resort(), nullptr);
    EXPECT_TRUE(LoadingScreens().empty());
    engine().RunSeconds(1.0);

    // Looking the scene up by name would find the old and the new resort alike. The handle follows
    // this one scene and turns false when it is destroyed, so it shows the replacement.
    const eng::Handle<eng::Scene> first(Resort());
    main.OnStateEnter(*a, info);
    Frames(1);
    // The screen is there and the scene is not replaced yet; it is once the screen exists.
    EXPECT_EQ(LoadingScreens().size(), 1u);
    EXPECT_TRUE(first);
    for (int i = 0; i < 10 && first; ++i) Frames(1);
    EXPECT_FALSE(first);
    EXPECT_NE(Resort(), nullptr);
    // The screen outlives the scene change it was put up to cover.
    EXPECT_EQ(LoadingScreens().size(), 1u);
}

TEST_F(ProgressFlowTest, SpaceInTheResortAsksForTheBattleOnceTheResortIsReady) {
    eng::Animator* a = BareGameMgr();
    // The bare controller has no behaviours, so the animator only holds the state and the trigger,
    // while OnStateUpdate is called by hand below.
    a->Play("Main");
    game::ProgressMain main;
    main.isFirstEnter = false;
    // Whether a press of the key asked for the battle.
    const auto press = [&] {
        eng::InputInjector::KeyDown(eng::KeyCode::Space);
        // The injected key needs a frame to become current input before the state reads it.
        Frames(1);
        main.OnStateUpdate(*a, {"Main", 2, 0.f});
        // Read and cleared before another frame runs, because Main would use the trigger to move
        // on to BattleLoading. Clearing it also keeps one press from counting as the next one's
        // request.
        const bool asked = a->IsTriggerSet("enter_battle");
        a->ResetTrigger("enter_battle");
        // Releasing the key and running a frame makes the next call a new press instead of a held
        // key.
        eng::InputInjector::KeyUp(eng::KeyCode::Space);
        Frames(1);
        return asked;
    };
    // While the resort is being built the key does nothing.
    EXPECT_FALSE(press());
    // Set by hand, as no resort is built here. The press refused above did not use up the single
    // request, so the next one is still answered.
    game::ProgressMain::ResortReady = true;
    EXPECT_TRUE(press());
    // Asked once: a second press before the battle loads asks nothing more.
    EXPECT_FALSE(press());
}

}  // namespace
