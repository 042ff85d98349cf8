// From the resort into the battle and back, through the progress controller's battle states.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/assets/AssetLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "game/battle/BattleDirector.h"
#include "game/battle/BattleSession.h"
#include "game/battle/CombatBase.h"
#include "game/battle/HealthBar.h"
#include "game/framework/GameMgr.h"
#include "game/framework/ProgressMgr.h"
#include "game/resources/ResPoolMgr.h"
#include "game/resources/SceneObjectPool.h"
#include "game/resources/SoundMgr.h"
#include "tests/game/battle/BattleTestSupport.h"

namespace {

using eng::LogLevel;

// Stands in for the resort's main state: loads the resort, prepares its coin pool and takes the
// space key into the battle.
class TestResortMain : public eng::StateMachineBehaviour {
    ENG_STATE_BEHAVIOUR(TestResortMain)
public:
    static inline int entries = 0;
    void OnStateEnter(eng::Animator&, const eng::AnimatorStateInfo&) override {
        ++entries;
        eng::Engine::Get()
            .assets()
            .LoadScene("TestResort", eng::LoadSceneMode::Single)
            .Completed([](const auto& op) {
                if (op.Succeeded()) game::ResPoolMgr::Instance().InitPool("Fx_Money", 5);
            });
    }
    void OnStateUpdate(eng::Animator&, const eng::AnimatorStateInfo&) override {
        if (eng::Input::GetKeyDown(eng::KeyCode::Space)) game::ProgressMgr::Instance().EnterBattle();
    }
};
ENG_REGISTER_STATE_BEHAVIOUR(TestResortMain);

constexpr const char* kController = R"({
  "entry": "Main",
  "states": [
    { "name": "Main", "behaviours": ["TestResortMain"],
      "transitions": [ { "trigger": "enter_battle", "to": "BattleLoading" } ] },
    { "name": "BattleLoading", "behaviours": ["ProgressEnterBattleLoading"],
      "transitions": [ { "trigger": "load_complete", "to": "BattleLoop" } ] },
    { "name": "BattleLoop", "behaviours": ["ProgressEnterBattleLoop"],
      "transitions": [ { "trigger": "go_result", "to": "BattleResult" } ] },
    { "name": "BattleResult", "behaviours": ["ProgressEnterBattleResult"],
      "transitions": [ { "trigger": "back_to_main", "to": "Main" } ] }
  ]
})";

class BattleFlowTest : public battle_test::BattleTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        StartEngine(battle_test::TestAssets());
        TestResortMain::entries = 0;
        // The start scene brings the game manager, which starts the managers' chain.
        std::string error;
        ASSERT_TRUE(engine().assets().LoadSceneNow("GameStart", eng::LoadSceneMode::Single, error)) << error;
        std::string why;
        auto controller = eng::AnimatorController::Parse(kController, "test", why);
        ASSERT_TRUE(controller) << why;
        animator_ = game::GameMgr::Instance().gameObject()->AddComponent<eng::Animator>();
        animator_->SetController(controller);
        ASSERT_TRUE(FramesUntil([] { return game::ConfigMgr::InitFinished(); }));
        ASSERT_TRUE(FramesUntil([] { return FxMoneyReady(); }));
    }
    static bool FxMoneyReady() {
        auto* p = game::ResPoolMgr::Instance().FindPool("Fx_Money").Get();
        return p && p->hasTemplate();
    }
    void PressSpace() {
        eng::InputInjector::KeyDown(eng::KeyCode::Space);
        Frames(1);
        eng::InputInjector::KeyUp(eng::KeyCode::Space);
        Frames(1);
    }
    bool In(const char* state) { return animator_->IsInState(state); }
    static eng::GameObject* Root(const std::string& name) {
        for (eng::GameObject* r : eng::Engine::Get().scenes().AllRoots())
            if (r->name() == name) return r;
        return nullptr;
    }
    static int ActiveChildrenNamed(eng::GameObject* parent, const std::string& name) {
        int n = 0;
        if (!parent) return 0;
        for (const auto& c : parent->children())
            if (c->name() == name && c->activeSelf()) ++n;
        return n;
    }
    eng::Handle<eng::Animator> animator_;
};

TEST_F(BattleFlowTest, SpaceIntoTheFightAndTheResultButtonBackToTheResort) {
    ASSERT_TRUE(In("Main"));
    eng::Handle<eng::GameObject> coin = game::ResPoolMgr::Instance().Spawn("Fx_Money");
    ASSERT_TRUE(coin);
    game::ResPoolMgr::Instance().Despawn(coin);

    PressSpace();
    ASSERT_TRUE(In("BattleLoading"));
    // The loading screen is up at once; the battle scene replaces the resort 100 ms later.
    ASSERT_TRUE(FramesUntil([] { return Root("UILoading") != nullptr; }, 5));
    ASSERT_TRUE(FramesUntil(
        [] { return eng::Engine::Get().scenes().GetSceneByName("RTS_Example_With_New_Syntaxe"); }, 10));
    EXPECT_FALSE(eng::Engine::Get().scenes().GetSceneByName("TestResort"));
    EXPECT_TRUE(Root("UILoading")) << "the loading screen survives the scene switch";
    // The screen shows for a second, finishes a second later, and leads into the fight.
    ASSERT_TRUE(FramesUntil([this] { return In("BattleLoop"); }, 120));
    EXPECT_FALSE(Root("UILoading")) << "released when it finished";

    // The fight: bars over every unit and numbers over those that are hit.
    bool sawNumbers = false;
    int bars = 0;
    for (int i = 0; i < 8 * 30; ++i) {
        Frames(1);
        eng::GameObject* hud = Root("_____HUD_____");
        if (!hud) continue;
        sawNumbers |=
            ActiveChildrenNamed(hud, "DamageTextNormal") + ActiveChildrenNamed(hud, "DamageTextCritical") > 0;
        bars = std::max(bars, ActiveChildrenNamed(hud, "PlayerBar") + ActiveChildrenNamed(hud, "EnemyBar"));
    }
    EXPECT_TRUE(sawNumbers);
    EXPECT_EQ(bars, 5);
    int hurt = 0;
    for (const auto& r : game::CombatBase::SkillReceivers())
        if (auto* unit = dynamic_cast<game::CombatBase*>(r.Get()); unit && unit->currentHp() < 100) ++hurt;
    EXPECT_GE(hurt, 2);
    EXPECT_TRUE(In("BattleLoop")) << "the fight is still on";

    PressSpace();
    ASSERT_TRUE(In("BattleResult"));
    const eng::Handle<game::SceneObjectPool> oldCoins = game::ResPoolMgr::Instance().FindPool("Fx_Money");
    ASSERT_TRUE(oldCoins);
    ASSERT_TRUE(FramesUntil([] { return Root("UIBattleResult") != nullptr; }, 5));
    eng::Button* back = Root("UIBattleResult")->GetComponentInChildren<eng::Button>();
    ASSERT_TRUE(back);
    // A second click in the same frame does nothing: the trigger is not left set for later.
    back->Press();
    back->Press();
    EXPECT_FALSE(back->interactable);
    Frames(1);
    ASSERT_TRUE(In("Main"));
    EXPECT_FALSE(animator_->IsTriggerSet("back_to_main"));
    EXPECT_EQ(TestResortMain::entries, 2);
    // Leaving the result took every pool down, and the result window with it.
    EXPECT_EQ(game::ResPoolMgr::Instance().transform()->childCount(), 0);
    EXPECT_EQ(game::ResPoolMgr::Instance().PoolCount(), 0u);
    EXPECT_FALSE(oldCoins);
    EXPECT_FALSE(Root("UIBattleResult"));

    // The resort builds its coin pool afresh.
    ASSERT_TRUE(FramesUntil([] { return FxMoneyReady(); }, 10));
    EXPECT_EQ(game::ResPoolMgr::Instance().PoolCount(), 1u);
    eng::Handle<eng::GameObject> again = game::ResPoolMgr::Instance().Spawn("Fx_Money");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->name(), "Fx_Money");
    EXPECT_FALSE(log_->Contains(LogLevel::Error, "SpawnFx_Money error val == null"));

    // A second battle builds everything it needs again.
    PressSpace();
    ASSERT_TRUE(FramesUntil([this] { return In("BattleLoop"); }, 150));
    bars = 0;
    for (int i = 0; i < 3 * 30; ++i) {
        Frames(1);
        bars = std::max(bars, ActiveChildrenNamed(Root("_____HUD_____"), "PlayerBar") +
                                  ActiveChildrenNamed(Root("_____HUD_____"), "EnemyBar"));
    }
    EXPECT_EQ(bars, 5);
    for (const auto& e : log_->Entries()) EXPECT_NE(e.level, LogLevel::Error) << e.text;
}

TEST_F(BattleFlowTest, ALoadingScreenLostInTheSceneSwitchDoesNotHoldTheBattleForEver) {
    PressSpace();
    ASSERT_TRUE(FramesUntil([] { return Root("UILoading") != nullptr; }, 5));
    eng::Destroy(Root("UILoading"));
    ASSERT_TRUE(FramesUntil(
        [] { return eng::Engine::Get().scenes().GetSceneByName("RTS_Example_With_New_Syntaxe"); }, 10));
    engine().RunSeconds(game::BattleSession::kLoadingTimeout - 1.0);
    EXPECT_TRUE(In("BattleLoading"));
    // The scene is there: past the limit the fight starts without the screen.
    engine().RunSeconds(2.0);
    EXPECT_TRUE(In("BattleLoop"));
    EXPECT_TRUE(log_->Contains(LogLevel::Error,
                               "[ProgressEnterBattleLoading] the loading screen did not finish within 15 s; "
                               "the battle starts without it"));
    // And the fight ends by itself, in a result that leads home.
    ASSERT_TRUE(FramesUntil([this] { return In("BattleResult"); }, 60 * 30));
    PressSpace();
    EXPECT_TRUE(In("Main"));
}

TEST_F(BattleFlowTest, TheSpaceKeyAlsoLeavesTheResult) {
    PressSpace();
    ASSERT_TRUE(FramesUntil([this] { return In("BattleLoop"); }, 150));
    PressSpace();
    ASSERT_TRUE(In("BattleResult"));
    // The same key press does not fly through the result: it takes a second one.
    Frames(5);
    EXPECT_TRUE(In("BattleResult"));
    PressSpace();
    EXPECT_TRUE(In("Main"));
}

}  // namespace
