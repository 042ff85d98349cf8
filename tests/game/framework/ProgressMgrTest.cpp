/*
 * Checks how ProgressMgr finds the Animator on the object that holds GameMgr and passes triggers
 * to it, and how the loading screen times its callbacks. Time moves by calls to Frames, and about
 * 30 frames make one second here. The animator tests read the result from the state reached, the
 * loading tests from counters raised in callbacks.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/assets/AssetLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/framework/AutoLoading.h"
#include "game/framework/GameMgr.h"
#include "game/framework/ProgressMgr.h"
#include "tests/support/EngineFixture.h"

namespace {

using eng::LogLevel;
using game::ProgressMgr;

// Main is the entry state and enter_battle is the one way to Fight, so being in Fight proves that
// the trigger arrived.
constexpr const char* kController = R"({
  "entry": "Main",
  "states": [
    { "name": "Main", "transitions": [ { "trigger": "enter_battle", "to": "Fight" } ] },
    { "name": "Fight", "transitions": [ { "trigger": "back_to_main", "to": "Main" } ] }
  ]
})";

class ProgressMgrTest : public testing_support::EngineTest {
protected:
    // Each call parses a controller of its own and adds a new Animator, which begins at Main
    // whatever state an earlier one had reached.
    eng::Animator* GiveController(eng::GameObject* go) {
        std::string error;
        auto c = eng::AnimatorController::Parse(kController, "test", error);
        auto* a = go->AddComponent<eng::Animator>();
        a->SetController(c);
        return a;
    }
    // Looks through the root objects by name and gives the first match, or null when there is
    // none.
    static eng::GameObject* Root(const std::string& name) {
        for (eng::GameObject* r : eng::Engine::Get().scenes().AllRoots())
            if (r->name() == name) return r;
        return nullptr;
    }
};

TEST_F(ProgressMgrTest, TriggersGoToTheControllerOnTheGameManagersObject) {
    // No scene is loaded yet, so there is no game manager to carry a controller: the trigger ends
    // in a logged error.
    ProgressMgr::Instance().EnterBattle();
    EXPECT_TRUE(
        log_->Contains(LogLevel::Error, "[ProgressMgr] no progress controller for the trigger enter_battle"));
    EXPECT_FALSE(game::GameMgr::HasInstance()) << "asking does not make a game manager";

    std::string error;
    ASSERT_TRUE(engine().assets().LoadSceneNow("GameStart", eng::LoadSceneMode::Single, error)) << error;
    eng::GameObject* holder = game::GameMgr::Instance().gameObject();
    eng::Animator* first = GiveController(holder);
    ASSERT_EQ(ProgressMgr::Instance().ProgressController(), first);
    ProgressMgr::Instance().EnterBattle();
    Frames(2);  // the entry state first, then the transition
    EXPECT_TRUE(first->IsInState("Fight"));

    // A controller that went away is looked up again.
    eng::Destroy(first);
    // The frame lets the destruction finish before the replacement is added, so the holder does
    // not carry two animators at the lookup.
    Frames(1);
    eng::Animator* second = GiveController(holder);
    EXPECT_EQ(ProgressMgr::Instance().ProgressController(), second);
    ProgressMgr::Instance().EnterBattle();
    Frames(2);
    EXPECT_TRUE(second->IsInState("Fight"));
}

TEST_F(ProgressMgrTest, ShowLoadingCallsBackAsSoonAsTheScreenExists) {
    int calls = 0;
    ProgressMgr::Instance().ShowLoading([&calls] { ++calls; });
    // The callback does not run inside ShowLoading itself; it comes with the next frame.
    EXPECT_EQ(calls, 0);
    Frames(1);
    ASSERT_EQ(calls, 1);
    eng::GameObject* screen = Root("UILoading");
    ASSERT_TRUE(screen);
    auto* loading = screen->GetComponent<game::AutoLoading>();
    ASSERT_TRUE(loading);
    // The handle turns false once the object is destroyed, when the raw pointer could no longer be
    // used.
    const eng::Handle<eng::GameObject> handle(screen);
    // The screen finishes by itself (one second of showing, then the one-second wait) and goes.
    Frames(40);
    // 41 frames have passed, short of the 60 that two seconds take; the next 40 bring it to 81.
    EXPECT_TRUE(handle);
    Frames(40);
    EXPECT_FALSE(handle);
    EXPECT_EQ(calls, 1);
}

TEST_F(ProgressMgrTest, FinishLoadingTellsOnceASecondLater) {
    eng::GameObject* go = eng::GameObject::Create("Screen");
    auto* loading = go->AddComponent<game::AutoLoading>();
    loading->FinishLoading();  // nobody listening: nothing to do
    // More than a second, so a wait begun by the first call would be over before the listener is
    // added.
    Frames(40);
    int told = 0;
    loading->OnFinishLoading.AddListener([&told] { ++told; });
    loading->FinishLoading();
    // 29 frames stay just short of the second and two more cross it, which pins the delay from
    // both sides.
    Frames(29);
    EXPECT_EQ(told, 0);
    Frames(2);
    EXPECT_EQ(told, 1);
    Frames(60);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(go->scene(), engine().scenes().dontDestroyOnLoadScene())
        << "a loading screen outlives scene loads";
}

}  // namespace
