#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/assets/AssetLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "tests/support/EngineFixture.h"

namespace {

std::vector<std::string> g_events;

// Records its hooks as "<tag>.<hook>"; the tag is the state name plus the instance's entry count,
// so a behaviour that lives on across entries shows it.
class AnimTestRecorderA : public eng::StateMachineBehaviour {
    ENG_STATE_BEHAVIOUR(AnimTestRecorderA)
public:
    int entries = 0;
    void OnStateEnter(eng::Animator&, const eng::AnimatorStateInfo& s) override {
        ++entries;
        g_events.push_back("A:" + s.name + ".enter" + std::to_string(entries));
    }
    void OnStateUpdate(eng::Animator&, const eng::AnimatorStateInfo& s) override {
        g_events.push_back("A:" + s.name + ".update");
    }
    void OnStateExit(eng::Animator&, const eng::AnimatorStateInfo& s) override {
        g_events.push_back("A:" + s.name + ".exit");
    }
};

class AnimTestRecorderB : public eng::StateMachineBehaviour {
    ENG_STATE_BEHAVIOUR(AnimTestRecorderB)
public:
    void OnStateEnter(eng::Animator&, const eng::AnimatorStateInfo& s) override {
        g_events.push_back("B:" + s.name + ".enter");
    }
    void OnStateExit(eng::Animator&, const eng::AnimatorStateInfo& s) override {
        g_events.push_back("B:" + s.name + ".exit");
    }
};

// Jumps straight on to "C" when its state is entered.
class AnimTestJumper : public eng::StateMachineBehaviour {
    ENG_STATE_BEHAVIOUR(AnimTestJumper)
public:
    void OnStateEnter(eng::Animator& a, const eng::AnimatorStateInfo& s) override {
        g_events.push_back("J:" + s.name + ".enter");
        a.Play("C");
    }
    void OnStateExit(eng::Animator&, const eng::AnimatorStateInfo& s) override {
        g_events.push_back("J:" + s.name + ".exit");
    }
};

// Has per-frame work only in "busy"; there it rebinds its animator once asked to, and goes on
// reading its own state and the state it was given afterwards.
class AnimTestRebinder : public eng::StateMachineBehaviour {
    ENG_STATE_BEHAVIOUR(AnimTestRebinder)
public:
    static inline std::shared_ptr<const eng::AnimatorController> next;
    std::string seen = "own";
    void OnStateEnter(eng::Animator&, const eng::AnimatorStateInfo& s) override {
        g_events.push_back("R:" + s.name + ".enter");
    }
    void OnStateUpdate(eng::Animator& a, const eng::AnimatorStateInfo& s) override {
        if (next) a.SetController(std::move(next));
        g_events.push_back("R:" + s.name + ".update:" + seen);
    }
    bool UpdatesIn(std::string_view state) const override { return state == "busy"; }
};

// Only enter and exit hooks; remembers how long its state lasted.
class AnimTestClock : public eng::StateMachineBehaviour {
    ENG_STATE_BEHAVIOUR(AnimTestClock)
public:
    static inline float lastStay = -1.f;
    void OnStateExit(eng::Animator&, const eng::AnimatorStateInfo& s) override {
        lastStay = s.time;
        g_events.push_back("C:" + s.name + ".exit");
    }
};

// Throws from its update hook.
class AnimTestThrower : public eng::StateMachineBehaviour {
    ENG_STATE_BEHAVIOUR(AnimTestThrower)
public:
    void OnStateUpdate(eng::Animator&, const eng::AnimatorStateInfo& s) override {
        g_events.push_back("T:" + s.name + ".update");
        throw std::runtime_error("boom");
    }
};

// Moves the "Part" child of its object along x in every frame, and names it as the update target.
class AnimTestMover : public eng::StateMachineBehaviour {
    ENG_STATE_BEHAVIOUR(AnimTestMover)
public:
    eng::Handle<eng::Transform> part;
    void OnStateEnter(eng::Animator& a, const eng::AnimatorStateInfo&) override {
        part = a.transform()->Find("Part");
        a.SetUpdateTarget(part);
    }
    void OnStateUpdate(eng::Animator&, const eng::AnimatorStateInfo&) override {
        if (eng::Transform* t = part.Get()) t->localPosition.x += 1.f;
    }
};

ENG_REGISTER_STATE_BEHAVIOUR(AnimTestRecorderA);
ENG_REGISTER_STATE_BEHAVIOUR(AnimTestThrower);
ENG_REGISTER_STATE_BEHAVIOUR(AnimTestMover);
ENG_REGISTER_STATE_BEHAVIOUR(AnimTestClock);
ENG_REGISTER_STATE_BEHAVIOUR(AnimTestRecorderB);
ENG_REGISTER_STATE_BEHAVIOUR(AnimTestJumper);
ENG_REGISTER_STATE_BEHAVIOUR(AnimTestRebinder);

std::shared_ptr<eng::AnimatorController> Controller(const std::string& json) {
    std::string error;
    auto c = eng::AnimatorController::Parse(json, "test", error);
    EXPECT_TRUE(c) << error;
    return c;
}

// A --x--> B --y--> C --back--> A
const char* const kChain = R"({
  "states": [
    { "name": "A", "behaviours": ["AnimTestRecorderA", "AnimTestRecorderB"],
      "transitions": [ { "trigger": "x", "to": "B" } ] },
    { "name": "B", "behaviours": ["AnimTestRecorderA"],
      "transitions": [ { "trigger": "y", "to": "C" } ] },
    { "name": "C", "transitions": [ { "trigger": "back", "to": "A" } ] }
  ]
})";

class AnimatorTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_events.clear();
    }
    int ErrorsContaining(const std::string& part) const {
        int n = 0;
        for (const auto& e : log_->Entries())
            n += e.level == eng::LogLevel::Error && e.text.find(part) != std::string::npos;
        return n;
    }
    eng::Animator* MakeAnimator(const std::string& json) {
        auto* a = eng::GameObject::Create("Anim")->AddComponent<eng::Animator>();
        a->SetController(Controller(json));
        return a;
    }
};

TEST_F(AnimatorTest, TriggerWithoutTransitionWaitsForAStateThatHasOne) {
    auto* a = MakeAnimator(kChain);
    a->SetTrigger("y");  // A has no "y" transition
    Frames(3);
    EXPECT_EQ(a->currentStateName(), "A");
    EXPECT_TRUE(a->IsTriggerSet("y"));

    a->SetTrigger("x");
    Frames(1);
    EXPECT_EQ(a->currentStateName(), "B");  // one transition per frame
    EXPECT_TRUE(a->IsTriggerSet("y"));
    Frames(1);
    EXPECT_EQ(a->currentStateName(), "C");
    EXPECT_FALSE(a->IsTriggerSet("y"));  // taken by the transition

    a->SetTrigger("y");
    a->ResetTrigger("y");
    a->SetTrigger("back");
    Frames(2);
    EXPECT_EQ(a->currentStateName(), "A");
    EXPECT_FALSE(a->IsTriggerSet("y"));
}

TEST_F(AnimatorTest, BehavioursRunEnterUpdateExitInOrderAndLiveAcrossEntries) {
    auto* a = MakeAnimator(kChain);
    EXPECT_TRUE(g_events.empty());  // nothing before the first animation phase
    Frames(1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"A:A.enter1", "B:A.enter", "A:A.update"}));

    g_events.clear();
    a->SetTrigger("x");
    Frames(1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"A:A.exit", "B:A.exit", "A:B.enter1", "A:B.update"}));

    g_events.clear();
    a->SetTrigger("y");
    Frames(1);
    a->SetTrigger("back");
    Frames(1);
    // Each state has its own instance, kept while the animator keeps its controller.
    EXPECT_EQ(g_events, (std::vector<std::string>{"A:B.exit", "A:A.enter2", "B:A.enter", "A:A.update"}));
    EXPECT_EQ(a->GetBehaviour<AnimTestRecorderA>()->entries, 2);

    // A second animator on the same controller has instances of its own.
    auto* other = MakeAnimator(kChain);
    Frames(1);
    EXPECT_EQ(other->GetBehaviour<AnimTestRecorderA>()->entries, 1);
}

TEST_F(AnimatorTest, UpdateHooksRunOnlyWhereTheyWorkAndMayRebindTheAnimator) {
    auto* a = MakeAnimator(R"({
      "states": [
        { "name": "idle", "behaviours": ["AnimTestRebinder"], "transitions": [ { "trigger": "go", "to": "busy" } ] },
        { "name": "busy", "behaviours": ["AnimTestRebinder"] }
      ]
    })");
    Frames(2);
    EXPECT_EQ(g_events, (std::vector<std::string>{"R:idle.enter"}));  // no per-frame work while idle
    g_events.clear();
    a->SetTrigger("go");
    Frames(2);
    EXPECT_EQ(g_events, (std::vector<std::string>{"R:busy.enter", "R:busy.update:own", "R:busy.update:own"}));
    // Rebinding from inside the hook drops this behaviour and its controller only once the hook is
    // done with them (the sanitizer builds catch a use after free here).
    g_events.clear();
    AnimTestRebinder::next = Controller(kChain);
    Frames(2);
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"R:busy.update:own", "A:A.enter1", "B:A.enter", "A:A.update"}));
    EXPECT_EQ(a->currentStateName(), "A");
}

TEST_F(AnimatorTest, AnimatorsWithNothingToDoSleepAndKeepTheirStateTime) {
    auto* a = MakeAnimator(R"({
      "states": [
        { "name": "idle", "behaviours": ["AnimTestClock"], "transitions": [ { "trigger": "go", "to": "busy" } ] },
        { "name": "busy", "behaviours": ["AnimTestRecorderA"], "transitions": [ { "trigger": "rest", "to": "idle" } ] }
      ]
    })");
    auto& animators = engine().System<eng::AnimatorSystem>();
    Frames(1);  // enters idle, where nothing happens per frame
    EXPECT_EQ(animators.count(), 1u);
    EXPECT_EQ(animators.awakeCount(), 0u);
    Frames(29);
    EXPECT_NEAR(a->stateTime(), 1.f, 1e-4f);  // 30 frames of 1/30 s, asleep or not

    // A trigger set while asleep is taken in the same frame, and the exit sees the whole stay.
    g_events.clear();
    a->SetTrigger("go");
    Frames(1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"C:idle.exit", "A:busy.enter1", "A:busy.update"}));
    EXPECT_NEAR(AnimTestClock::lastStay, 1.f, 1e-4f);
    Frames(2);
    EXPECT_EQ(animators.awakeCount(), 1u);  // per-frame work keeps it awake

    a->SetTrigger("rest");
    Frames(15);
    EXPECT_EQ(animators.awakeCount(), 0u);
    // A trigger no transition of the state takes does not keep it awake either.
    a->SetTrigger("rest");
    Frames(1);
    EXPECT_EQ(animators.awakeCount(), 0u);
    // Play runs the hooks of a sleeper at once, with its time caught up; a disabled one's time stands.
    a->SetEnabled(false);
    Frames(10);
    a->SetEnabled(true);
    a->ResetTrigger("rest");
    g_events.clear();
    a->Play("busy");
    EXPECT_EQ(g_events, (std::vector<std::string>{"C:idle.exit", "A:busy.enter2"}));
    EXPECT_NEAR(AnimTestClock::lastStay, 16.f / 30.f, 1e-4f);
    Frames(1);
    EXPECT_EQ(animators.awakeCount(), 1u);
}

TEST_F(AnimatorTest, BehaviourSwitchingStateInItsEnterHookLeavesCleanly) {
    auto* a = MakeAnimator(R"({
      "states": [
        { "name": "A", "behaviours": ["AnimTestRecorderB"], "transitions": [ { "trigger": "go", "to": "J" } ] },
        { "name": "J", "behaviours": ["AnimTestJumper", "AnimTestRecorderB"] },
        { "name": "C", "behaviours": ["AnimTestRecorderA"] }
      ]
    })");
    Frames(1);
    g_events.clear();
    a->SetTrigger("go");
    Frames(1);
    // The second behaviour of J never sees J: its state was left before its turn came.
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"B:A.exit", "J:J.enter", "J:J.exit", "A:C.enter1", "A:C.update"}));
    EXPECT_EQ(a->currentStateName(), "C");
}

TEST_F(AnimatorTest, PlaySwitchesNamedStatesOfTheTouristAnimator) {
    auto* a = eng::GameObject::Create("Tourist")->AddComponent<eng::Animator>();
    ASSERT_TRUE(a->SetController("TouristAnimator"));
    EXPECT_EQ(a->currentStateName(), "idle");
    for (const char* s : {"walk", "eat", "lying", "swim", "idle"}) {
        a->Play(s);
        EXPECT_EQ(a->currentStateName(), s);
    }
    a->Play("dance");
    EXPECT_EQ(a->currentStateName(), "idle");
    EXPECT_TRUE(log_->Contains(eng::LogLevel::Warning,
                               "[Animator] Tourist: controller \"TouristAnimator\" has no state \"dance\""));
}

TEST_F(AnimatorTest, ProgressControllerFollowsItsTriggerPath) {
    auto* a = eng::GameObject::Create("GameMgr")->AddComponent<eng::Animator>();
    ASSERT_TRUE(a->SetController("ProgressController"));
    const std::vector<std::pair<std::string, std::string>> path = {
        {"login", "Preparation"},        {"load_complete", "Main"},     {"enter_battle", "BattleLoading"},
        {"load_complete", "BattleLoop"}, {"go_result", "BattleResult"}, {"back_to_main", "Main"},
    };
    Frames(1);
    EXPECT_EQ(a->currentStateName(), "Login");
    for (const auto& [trigger, state] : path) {
        a->SetTrigger(trigger);
        Frames(1);
        EXPECT_EQ(a->currentStateName(), state) << trigger;
    }
}

TEST_F(AnimatorTest, ControllerAssetLoadsThroughTheLoaderAndPrefabField) {
    testing_support::TempDir dir;
    testing_support::WriteFile(dir.path(), "anim/Door.json", R"({
      "entry": "Closed",
      "states": [ { "name": "Open", "transitions": [ { "trigger": "close", "to": "Closed" } ] },
                  { "name": "Closed", "transitions": [ { "trigger": "open", "to": "Open" } ] } ] })");
    testing_support::WriteFile(
        dir.path(), "anim/Broken.json",
        R"({ "states": [ { "name": "S", "transitions": [ { "trigger": "t", "to": "Nowhere" } ] } ] })");
    testing_support::WriteFile(
        dir.path(), "prefabs/DoorObject.json",
        R"({ "name": "Door", "components": [ { "type": "Animator", "controller": "Door" } ] })");
    testing_support::WriteFile(
        dir.path(), "prefabs/BrokenObject.json",
        R"({ "name": "Bad", "components": [ { "type": "Animator", "controller": "Broken" } ] })");
    StartEngine(dir.path());

    auto op = engine().assets().LoadAsset<eng::AnimatorController>("Door");
    Frames(2);
    ASSERT_TRUE(op.Succeeded()) << op.Error();
    EXPECT_EQ(op.Result()->states().size(), 2u);

    auto door = engine().assets().Instantiate("DoorObject");
    auto bad = engine().assets().Instantiate("BrokenObject");
    Frames(2);
    ASSERT_TRUE(door.Succeeded() && bad.Succeeded());
    auto* a = door.Result()->GetComponent<eng::Animator>();
    EXPECT_EQ(a->currentStateName(), "Closed");
    a->SetTrigger("open");
    Frames(1);
    EXPECT_EQ(a->currentStateName(), "Open");

    auto* b = bad.Result()->GetComponent<eng::Animator>();
    EXPECT_EQ(b->runtimeController(), nullptr);
    EXPECT_EQ(b->currentStateName(), "");
    EXPECT_EQ(ErrorsContaining("controller \"Broken\" cannot be used"), 1);
    EXPECT_EQ(ErrorsContaining("unknown state \"Nowhere\""), 1);
    Frames(2);  // an unusable controller is reported once, not every frame
    EXPECT_EQ(ErrorsContaining("controller \"Broken\" cannot be used"), 1);
}

TEST_F(AnimatorTest, MalformedControllersAreRejectedWithAReason) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"{ not json", "test:"},
        {R"({ "states": [] })", "non-empty \"states\""},
        {R"({ "states": [ { "behaviours": [] } ] })", "has no name"},
        {R"({ "states": [ { "name": "S" }, { "name": "S" } ] })", "duplicate state \"S\""},
        {R"({ "entry": "X", "states": [ { "name": "S" } ] })", "entry state \"X\""},
        {R"({ "states": [ { "name": "S", "transitions": [ { "to": "S" } ] } ] })", "has no trigger"},
        {R"({ "states": [ { "name": "S", "transitions": [ { "trigger": "t", "to": "T" } ] } ] })",
         "unknown state \"T\""},
    };
    for (const auto& [json, reason] : cases) {
        std::string error;
        EXPECT_EQ(eng::AnimatorController::Parse(json, "test", error), nullptr) << json;
        EXPECT_NE(error.find(reason), std::string::npos) << json << " -> " << error;
    }
    // An unknown behaviour is left out, the rest of the controller still works.
    std::string error;
    auto c = eng::AnimatorController::Parse(
        R"({ "states": [ { "name": "S", "behaviours": ["NoSuchBehaviour", "AnimTestRecorderB"] } ] })",
        "test", error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->states()[0].behaviours, std::vector<std::string>{"AnimTestRecorderB"});
    EXPECT_TRUE(log_->Contains(
        eng::LogLevel::Error,
        "[Animator] test: state \"S\" names the unknown behaviour \"NoSuchBehaviour\"; it is left out"));
}

TEST_F(AnimatorTest, DestroyedAndDisabledAnimatorsStopTicking) {
    auto* a = MakeAnimator(kChain);
    Frames(1);
    a->SetEnabled(false);
    g_events.clear();
    a->SetTrigger("x");
    Frames(2);
    EXPECT_TRUE(g_events.empty());
    EXPECT_EQ(a->currentStateName(), "A");
    a->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(a->currentStateName(), "B");  // the trigger waited
    eng::Destroy(a->gameObject());
    Frames(2);
    EXPECT_EQ(engine().System<eng::AnimatorSystem>().count(), 0u);
}

// Hub --t<i>--> S<i> --home--> Hub for 70 triggers, so that some are past the first 64; S0 also
// has a "t1" transition after its "home" one.
std::string ManyTriggers() {
    std::string states = R"({ "name": "Hub", "transitions": [)";
    for (int i = 0; i < 70; ++i)
        states += (i ? "," : "") + std::string(R"({ "trigger": "t)") + std::to_string(i) + R"(", "to": "S)" +
                  std::to_string(i) + R"(" })";
    states += "] }";
    for (int i = 0; i < 70; ++i) {
        states += R"(, { "name": "S)" + std::to_string(i) +
                  R"(", "transitions": [ { "trigger": "home", "to": "Hub" })";
        if (i == 0) states += R"(, { "trigger": "t1", "to": "S1" })";
        states += "] }";
    }
    return R"({ "states": [)" + states + "] }";
}

TEST_F(AnimatorTest, TriggersPastTheSixtyFourthWorkLikeTheFirstOnes) {
    auto* a = MakeAnimator(ManyTriggers());
    ASSERT_EQ(a->runtimeController()->triggers().size(), 71u);  // "home" is the last one
    auto& animators = engine().System<eng::AnimatorSystem>();
    Frames(1);
    for (int i : {0, 1, 62, 63, 64, 65, 69}) {
        const std::string t = "t" + std::to_string(i);
        a->SetTrigger(t);
        EXPECT_TRUE(a->IsTriggerSet(t));
        Frames(1);
        EXPECT_EQ(a->currentStateName(), "S" + std::to_string(i));
        EXPECT_FALSE(a->IsTriggerSet(t));
        a->SetTrigger("home");
        Frames(1);
        EXPECT_EQ(a->currentStateName(), "Hub") << t;
    }

    // A late trigger the state does not take neither moves nor wakes it; it waits.
    Frames(1);
    EXPECT_EQ(animators.awakeCount(), 0u);
    a->SetTrigger("home");
    Frames(2);
    EXPECT_EQ(animators.awakeCount(), 0u);
    EXPECT_TRUE(a->IsTriggerSet("home"));
    a->SetTrigger("t0");
    Frames(1);
    EXPECT_EQ(a->currentStateName(), "S0");
    // Both of S0's triggers are set: its first transition wins, although its trigger is the later.
    a->SetTrigger("t1");
    Frames(1);
    EXPECT_EQ(a->currentStateName(), "Hub");
    EXPECT_TRUE(a->IsTriggerSet("t1"));
    a->ResetTrigger("t1");
    EXPECT_FALSE(a->IsTriggerSet("t1"));
}

TEST_F(AnimatorTest, FailingUpdateHooksAreLoggedAndTheOthersStillRun) {
    // One update hook (the short way through the frame) and several.
    auto* one = MakeAnimator(
        R"({ "states": [ { "name": "S", "behaviours": ["AnimTestThrower", "AnimTestRecorderB"] } ] })");
    auto* many = MakeAnimator(
        R"({ "states": [ { "name": "M", "behaviours": ["AnimTestThrower", "AnimTestRecorderA", "AnimTestRecorderA"] } ] })");
    Frames(1);
    g_events.clear();
    Frames(2);
    EXPECT_EQ(g_events, (std::vector<std::string>{"T:S.update", "T:M.update", "A:M.update", "A:M.update",
                                                  "T:S.update", "T:M.update", "A:M.update", "A:M.update"}));
    EXPECT_EQ(ErrorsContaining("OnStateUpdate failed on AnimTestThrower: boom"), 6);
    EXPECT_NEAR(one->stateTime(), 3.f / 30.f, 1e-5f);
    EXPECT_NEAR(many->stateTime(), 3.f / 30.f, 1e-5f);
    // A rebind after the failures works: no hook is left counted as running.
    one->SetController(Controller(kChain));
    Frames(1);
    EXPECT_EQ(one->currentStateName(), "A");
}

TEST_F(AnimatorTest, UpdateTargetsMayDieWhileTheirAnimatorsRun) {
    // Enough animators for the pass to read ahead of the one it ticks.
    const char* const json = R"({ "states": [ { "name": "S", "behaviours": ["AnimTestMover"] } ] })";
    std::vector<eng::Animator*> animators;
    std::vector<eng::GameObject*> parts;
    for (int i = 0; i < 20; ++i) {
        auto* go = eng::GameObject::Create("Mover");
        auto* part = eng::GameObject::Create("Part");
        part->transform()->SetParent(go->transform());
        parts.push_back(part);
        animators.push_back(go->AddComponent<eng::Animator>());
        animators.back()->SetController(Controller(json));
    }
    Frames(3);
    for (int i = 0; i < 20; i += 3) eng::Destroy(parts[static_cast<std::size_t>(i)]);
    Frames(3);
    for (int i = 0; i < 20; ++i) {
        if (i % 3) {
            EXPECT_EQ(parts[static_cast<std::size_t>(i)]->transform()->localPosition.x, 6.f) << i;
        }
    }
    EXPECT_EQ(engine().System<eng::AnimatorSystem>().awakeCount(), 20u);
}

}  // namespace
