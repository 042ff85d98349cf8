/*
 * Runs small behaviour trees written as JSON and checks the order in which their tasks start,
 * update and end. The test tasks append to g_log, MakeTree puts a parsed tree on a new object,
 * EnableBehavior switches it on, and Frames moves the engine forward before the log is compared.
 * The later tests play one script twice, with sleeping forbidden and allowed, and want the same
 * events from fewer updates. The tasks and tests share globals, of which SetUp clears only g_log,
 * so a test has to set the others it depends on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ai/BehaviorTree.h"
#include "engine/ai/BehaviorTreeAsset.h"
#include "engine/ai/BtRegistry.h"
#include "engine/assets/AssetLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "tests/support/EngineFixture.h"

namespace {

// One log for all the tasks, so the order between different tasks can be checked too.
std::vector<std::string> g_log;

// Logs "<name>.start|update|end"; finishes with `result` after `updates` updates.
class BtTestStep : public eng::BtTask {
    ENG_BT_TASK(BtTestStep)
public:
    // "failure" and "throw" are the special values; any other text counts as success.
    std::string result = "success";
    int updates = 1;
    static void Reflect(eng::BtFields<BtTestStep>& f) {
        // Names the fields that a tree's JSON may set.
        f.Add("result", &BtTestStep::result).Add("updates", &BtTestStep::updates);
    }

protected:
    void OnStart() override {
        // The same task object is started again by a repeater or a new switch-on, so the count has
        // to begin afresh.
        done_ = 0;
        g_log.push_back(label() + ".start");
    }
    eng::TaskStatus OnUpdate() override {
        g_log.push_back(label() + ".update");
        // With updates = 3 the first two calls return Running and the third goes on to the result,
        // so a throw also comes only at the last update.
        if (++done_ < updates) return eng::TaskStatus::Running;
        if (result == "throw") throw std::runtime_error("boom");
        return result == "failure" ? eng::TaskStatus::Failure : eng::TaskStatus::Success;
    }
    void OnEnd() override { g_log.push_back(label() + ".end"); }

private:
    int done_ = 0;
};

// Writes its own transform into `target`, and `speed` × 2 into `doubled`.
class BtTestWriter : public eng::BtTask {
    ENG_BT_TASK(BtTestWriter)
public:
    // In JSON each of these is either the name of a tree variable, which binds the field to it, or
    // a literal, which stays with the task.
    eng::SharedTransform target;
    eng::SharedFloat speed;
    eng::SharedFloat doubled;
    static void Reflect(eng::BtFields<BtTestWriter>& f) {
        f.Add("target", &BtTestWriter::target)
            .Add("speed", &BtTestWriter::speed)
            .Add("doubled", &BtTestWriter::doubled);
    }

protected:
    eng::TaskStatus OnUpdate() override {
        target.SetValue(transform());
        // A speed of 1.5 writes 3, and the literal 10 writes 20; the test below counts on both.
        doubled.SetValue(speed.Value() * 2.f);
        return eng::TaskStatus::Success;
    }
};

// Gives itself private values where a task would keep its own copy of a tree variable.
class BtTestPrivate : public eng::BtTask {
    ENG_BT_TASK(BtTestPrivate)
public:
    eng::SharedObject found;
    eng::SharedFloat useTime;
    eng::SharedTransform target;
    // Left out of Reflect because the test reads it straight from the task. It stays -1 if
    // OnUpdate never ran.
    float seenUseTime = -1.f;
    bool sawTarget = false;
    static void Reflect(eng::BtFields<BtTestPrivate>& f) {
        f.Add("found", &BtTestPrivate::found)
            .Add("useTime", &BtTestPrivate::useTime)
            .Add("target", &BtTestPrivate::target);
    }

protected:
    void OnStart() override {
        // An unbound field first gets an empty value of its own, so the write below stays in this
        // task. A bound field skips this and writes the tree's variable.
        if (!found.IsShared()) found.SetPrivateValue({});
        found.SetValue(gameObject());
        useTime.SetPrivateValue(42.f);  // the tree's variable keeps its value
    }
    eng::TaskStatus OnUpdate() override {
        seenUseTime = useTime.Value();
        // True only if target holds an object by now, which needs a binding and an earlier task
        // that wrote it.
        sawTarget = static_cast<bool>(target.Value());
        return eng::TaskStatus::Success;
    }
};

// Makes the class names usable as "type" in the JSON trees below.
ENG_REGISTER_BT_TASK(BtTestStep);
ENG_REGISTER_BT_TASK(BtTestWriter);
ENG_REGISTER_BT_TASK(BtTestPrivate);

class BehaviorTreeTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_log.clear();
    }
    // Parses json and gives the tree to a new object called name, still switched off. The name
    // turns up in the tree's error messages.
    eng::BehaviorTree* MakeTree(const std::string& json, const char* name = "Agent") {
        std::string error;
        auto asset = eng::BehaviorTreeAsset::Parse(json, "test", error);
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        // After a parse error the method therefore goes on with a null asset.
        EXPECT_TRUE(asset) << error;
        auto* bt = eng::GameObject::Create(name)->AddComponent<eng::BehaviorTree>();
        bt->SetTree(asset);
        return bt;
    }
    // The names of the steps that started, in order.
    static std::vector<std::string> Started() {
        // The suffix ".start" has 6 characters, so "find.start" gives "find", and an entry with
        // nothing before the suffix is skipped.
        std::vector<std::string> out;
        for (const auto& e : g_log)
            if (e.size() > 6 && e.compare(e.size() - 6, 6, ".start") == 0)
                out.push_back(e.substr(0, e.size() - 6));
        return out;
    }
};

TEST_F(BehaviorTreeTest, FailingSequenceFallsOverToTheNextSelectorChild) {
    auto* bt = MakeTree(R"({ "root": { "type": "Selector", "children": [
        { "type": "Sequence", "children": [
            { "type": "BtTestStep", "name": "find" },
            { "type": "BtTestStep", "name": "queue", "result": "failure", "updates": 2 },
            { "type": "BtTestStep", "name": "use" } ] },
        { "type": "BtTestStep", "name": "wander" },
        { "type": "BtTestStep", "name": "never" } ] } })");
    Frames(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{}));  // off until switched on
    bt->EnableBehavior();
    Frames(1);
    // A child that succeeds hands over to the next within the same tick, so queue starts in the
    // first frame too. Its two updates then keep the tree running into the next frame.
    EXPECT_EQ(g_log, (std::vector<std::string>{"find.start", "find.update", "find.end", "queue.start",
                                               "queue.update"}));
    EXPECT_EQ(bt->status(), eng::TaskStatus::Running);
    g_log.clear();
    Frames(1);
    // queue fails, so the sequence never reaches "use" and the selector tries wander in the same
    // tick. The success of wander ends the selector before "never".
    EXPECT_EQ(g_log, (std::vector<std::string>{"queue.update", "queue.end", "wander.start", "wander.update",
                                               "wander.end"}));
    EXPECT_EQ(bt->status(), eng::TaskStatus::Success);
    g_log.clear();
    Frames(2);  // a finished tree stays finished...
    EXPECT_TRUE(g_log.empty());
    bt->EnableBehavior();  // ...until it is switched on again
    Frames(1);
    // The second switch-on begins again at the first child and does not go back to wander.
    EXPECT_EQ(Started(), (std::vector<std::string>{"find", "queue"}));
}

// The four tasks run in order, and the checks depend on it: the first writer fills target before
// the private tasks look at it.
TEST_F(BehaviorTreeTest, SharedVariablesBindByNameAndPrivateValuesStayPrivate) {
    auto* bt = MakeTree(R"({
      "variables": [ { "name": "target", "type": "transform" }, { "name": "bar", "type": "object" },
                     { "name": "speed", "type": "float", "value": 1.5 }, { "name": "useTime", "type": "float", "value": 7 },
                     { "name": "result", "type": "float" } ],
      "root": { "type": "Sequence", "children": [
        { "type": "BtTestWriter", "target": "target", "speed": "speed", "doubled": "result" },
        { "type": "BtTestWriter", "name": "literal", "speed": 10, "doubled": "useTime" },
        { "type": "BtTestPrivate", "name": "bound", "found": "bar", "useTime": "useTime", "target": "target" },
        { "type": "BtTestPrivate", "name": "unbound" } ] } })");
    bt->EnableBehavior();
    Frames(1);
    ASSERT_EQ(bt->status(), eng::TaskStatus::Success);
    // Bound fields wrote the tree's variables; a literal became the task's own value.
    EXPECT_EQ(bt->FindVariable<eng::TransformRef>("target")->value.Get(), bt->transform());
    // The first writer's 1.5 × 2, written through the binding of doubled to "result".
    EXPECT_EQ(bt->FindVariable<float>("result")->value, 3.f);
    EXPECT_EQ(bt->FindVariable<float>("speed")->value, 1.5f);
    // The literal task wrote 20 into useTime; the private copies of it did not touch it.
    EXPECT_EQ(bt->FindVariable<float>("useTime")->value, 20.f);
    // The bound task wrote its own object through found into "bar".
    EXPECT_EQ(bt->FindVariable<eng::ObjectRef>("bar")->value.Get(), bt->gameObject());

    // Children are reached by their position in the JSON, counted from 0, and the casts rely on
    // it: 2 is "bound" and 3 is "unbound".
    const auto* root = static_cast<eng::BtComposite*>(bt->root());
    auto* bound = static_cast<BtTestPrivate*>(root->childAt(2));
    auto* unbound = static_cast<BtTestPrivate*>(root->childAt(3));
    // The private 42 and not the 20 that the tree's variable holds by now.
    EXPECT_EQ(bound->seenUseTime, 42.f);
    EXPECT_TRUE(bound->sawTarget);     // read the variable the first task wrote
    EXPECT_FALSE(unbound->sawTarget);  // unbound: a value of its own, empty
    EXPECT_FALSE(unbound->found.IsShared());
    // The unbound field still took the write, but into the task's own value.
    EXPECT_EQ(unbound->found.Value().Get(), bt->gameObject());
    EXPECT_EQ(bt->FindVariable<float>("target"), nullptr);  // wrong type reads as absent
}

// Three trees run side by side for ten frames. Each names its step differently, so the starts can
// be told apart in the one log.
TEST_F(BehaviorTreeTest, RepeaterRunsOncePerTickCountedOrForever) {
    auto* counted = MakeTree(R"({ "root": { "type": "Repeater", "count": 3,
        "child": { "type": "BtTestStep", "name": "c" } } })",
                             "Counted");
    auto* forever = MakeTree(R"({ "root": { "type": "Repeater", "repeatForever": true,
        "child": { "type": "BtTestStep", "name": "f", "result": "failure" } } })",
                             "Forever");
    auto* untilFail = MakeTree(R"({ "root": { "type": "Repeater", "repeatForever": true, "endOnFailure": true,
        "child": { "type": "Sequence", "children": [ { "type": "BtTestStep", "name": "u" },
                                                     { "type": "Wait", "waitTime": 0 },
                                                     { "type": "BtTestStep", "name": "x", "result": "failure" } ] } } })",
                               "UntilFail");
    counted->EnableBehavior();
    forever->EnableBehavior();
    untilFail->EnableBehavior();
    Frames(10);
    int c = 0, f = 0, u = 0;
    for (const auto& s : Started()) {
        // The comparison adds 1 for a match and 0 otherwise.
        c += s == "c";
        f += s == "f";
        u += s == "u";
    }
    // One run in each tick: three frames use up the count, and the other seven add nothing.
    EXPECT_EQ(c, 3);
    // The child fails each time, but without endOnFailure the repeater carries on.
    EXPECT_EQ(f, 10);
    // The zero wait lets the sequence reach x within the ten frames. The failure of x ends the
    // repeater before u can start a second time.
    EXPECT_EQ(u, 1);
    EXPECT_EQ(counted->status(), eng::TaskStatus::Success);
    EXPECT_EQ(forever->status(), eng::TaskStatus::Running);
    EXPECT_EQ(untilFail->status(), eng::TaskStatus::Failure);
}

// All children fail, so the selector has to try every one and the log shows its full order.
TEST_F(BehaviorTreeTest, RandomSelectorOrderRepeatsForASeed) {
    const char* json = R"({ "root": { "type": "RandomSelector", "children": [
        { "type": "BtTestStep", "name": "a", "result": "failure" }, { "type": "BtTestStep", "name": "b", "result": "failure" },
        { "type": "BtTestStep", "name": "c", "result": "failure" }, { "type": "BtTestStep", "name": "d", "result": "failure" },
        { "type": "BtTestStep", "name": "e", "result": "failure" } ] } })";
    auto* bt = MakeTree(json);
    auto orderFor = [&](std::uint64_t seed) {
        g_log.clear();
        // Seeded right before the switch-on, so that no other random draws come between the seed
        // and the choice of order.
        eng::Random::Seed(seed);
        bt->EnableBehavior();
        Frames(1);
        return Started();
    };
    const auto first = orderFor(7);
    ASSERT_EQ(first.size(), 5u);  // a failing child hands over to the next in the same tick
    EXPECT_EQ(orderFor(7), first);
    std::vector<std::vector<std::string>> orders;
    for (std::uint64_t seed = 1; seed <= 8; ++seed) orders.push_back(orderFor(seed));
    std::sort(orders.begin(), orders.end());
    // unique only drops equal neighbours, which is why the orders are sorted first. At least 5 of
    // the 8 seeds have to give different orders.
    EXPECT_GT(std::unique(orders.begin(), orders.end()) - orders.begin(), 4);  // the seed matters
    for (auto o : orders) {
        std::sort(o.begin(), o.end());
        EXPECT_EQ(o, (std::vector<std::string>{"a", "b", "c", "d", "e"}));  // each child tried once
    }
}

// Inverter and Succeeder each turn their child's failure into success; otherwise the sequence
// would stop before the wait.
TEST_F(BehaviorTreeTest, DecoratorsParallelAndWait) {
    auto* bt = MakeTree(R"({ "variables": [ { "name": "delay", "type": "float", "value": 0.49 } ],
      "root": { "type": "Sequence", "children": [
        { "type": "Inverter", "child": { "type": "BtTestStep", "name": "inv", "result": "failure" } },
        { "type": "Succeeder", "child": { "type": "BtTestStep", "name": "suc", "result": "failure" } },
        { "type": "Wait", "waitTime": "delay" },
        { "type": "Parallel", "children": [
            { "type": "BtTestStep", "name": "long", "updates": 100 },
            { "type": "BtTestStep", "name": "short", "updates": 3, "result": "failure" } ] },
        { "type": "BtTestStep", "name": "after" } ] } })");
    bt->EnableBehavior();
    Frames(15);  // 14 frame steps after the wait began: 0.467 s, not yet
    EXPECT_EQ(Started(), (std::vector<std::string>{"inv", "suc"}));
    // The 15th step brings the wait to 0.5 s, past the 0.49 s delay. The parallel starts both its
    // children in that same frame.
    Frames(1);
    EXPECT_EQ(Started(), (std::vector<std::string>{"inv", "suc", "long", "short"}));
    g_log.clear();
    // short had its first update in the frame before, so the second of these two frames is its
    // third update, where it fails.
    Frames(2);
    // The failing branch ends the parallel; the still-running one is cut short.
    EXPECT_EQ(g_log, (std::vector<std::string>{"long.update", "short.update", "long.update", "short.update",
                                               "short.end", "long.end"}));
    // The failed parallel fails the sequence as well, so "after" never starts.
    EXPECT_EQ(bt->status(), eng::TaskStatus::Failure);
}

TEST_F(BehaviorTreeTest, SwitchingOffEndsRunningTasksAndAThrowingTaskFails) {
    auto* bt = MakeTree(R"({ "root": { "type": "Selector", "children": [
        { "type": "BtTestStep", "name": "bad", "result": "throw" },
        { "type": "BtTestStep", "name": "slow", "updates": 50 } ] } })",
                        "Walker");
    bt->EnableBehavior();
    // The exception is caught by the tree and counts as a failure of the task, so the selector
    // moves on to slow.
    Frames(3);
    EXPECT_TRUE(
        log_->Contains(eng::LogLevel::Error, "[BehaviorTree] Walker: BtTestStep \"bad\" failed: boom"));
    EXPECT_EQ(Started(), (std::vector<std::string>{"bad", "slow"}));
    g_log.clear();
    bt->DisableBehavior();
    // DisableBehavior ends the running task at once; no frame has passed since the call.
    EXPECT_EQ(g_log, (std::vector<std::string>{"slow.end"}));
    Frames(2);
    // Still only the one entry, so a tree that is off gets no more updates.
    EXPECT_EQ(g_log.size(), 1u);
    EXPECT_FALSE(bt->isOn());
}

TEST_F(BehaviorTreeTest, TreeAssetLoadsThroughTheLoaderFromAPrefab) {
    testing_support::TempDir dir;
    // The address of an asset is its file name without folder and extension: bt/Wander.json is
    // loaded as "Wander", and the prefab names its tree the same way.
    testing_support::WriteFile(dir.path(), "bt/Wander.json",
                               R"({ "root": { "type": "BtTestStep", "name": "loaded" } })");
    testing_support::WriteFile(
        dir.path(), "prefabs/Walker.json",
        R"({ "name": "Walker", "components": [ { "type": "BehaviorTree", "tree": "Wander" } ] })");
    StartEngine(dir.path());
    auto asset = engine().assets().LoadAsset<eng::BehaviorTreeAsset>("Wander");
    auto walker = engine().assets().Instantiate("Walker");
    Frames(2);
    // The loads go on over frames, so their results are read only after some have run. A failed
    // load ends the test before Result is used.
    ASSERT_TRUE(asset.Succeeded()) << asset.Error();
    ASSERT_TRUE(walker.Succeeded());
    auto* bt = walker.Result()->GetComponent<eng::BehaviorTree>();
    Frames(1);
    // A tree that comes from a prefab is also off until it is switched on.
    EXPECT_TRUE(g_log.empty());
    bt->EnableBehavior();
    Frames(1);
    EXPECT_EQ(Started(), std::vector<std::string>{"loaded"});
}

TEST_F(BehaviorTreeTest, MalformedTreesAreRejectedWithAReason) {
    // Each pair is a tree and a part of the expected error. For the broken JSON only the source
    // name given to Parse is looked for, not the wording.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"[1, 2", "test:"},
        {R"({ "variables": [] })", "no \"root\""},
        {R"({ "root": { "type": "Dance" } })", "unknown type"},
        {R"({ "root": { "type": "Inverter", "children": [ { "type": "Wait" }, { "type": "Wait" } ] } })",
         "exactly one child"},
        {R"({ "root": { "type": "Sequence" } })", "at least one child"},
        {R"({ "root": { "type": "Wait", "child": { "type": "Wait" } } })", "cannot have children"},
        {R"({ "root": { "type": "Wait", "waitTime": "missing" } })", "undeclared variable \"missing\""},
        {R"({ "variables": [ { "name": "t", "type": "transform" } ], "root": { "type": "Wait", "waitTime": "t" } })",
         "is a float field but \"t\" is a transform variable"},
        {R"({ "root": { "type": "BtTestPrivate", "found": 3 } })", "takes the name of a tree variable"},
        {R"({ "variables": [ { "name": "v", "type": "vector" } ], "root": { "type": "Wait" } })",
         "unknown type \"vector\""},
        {R"({ "variables": [ { "name": "v", "type": "float" }, { "name": "v", "type": "object" } ], "root": { "type": "Wait" } })",
         "declared twice"},
    };
    for (const auto& [json, reason] : cases) {
        std::string error;
        // A refused tree gives a null asset together with the reason in error.
        EXPECT_EQ(eng::BehaviorTreeAsset::Parse(json, "test", error), nullptr) << json;
        EXPECT_NE(error.find(reason), std::string::npos) << json << " -> " << error;
    }
    // Unknown or ill-shaped plain fields are only warned about.
    std::string error;
    // The tree still parses: the text "three" for count and the unknown colour are both skipped,
    // each with its own warning below.
    EXPECT_TRUE(eng::BehaviorTreeAsset::Parse(
        R"({ "root": { "type": "Repeater", "count": "three", "colour": 1, "child": { "type": "Wait" } } })",
        "test", error))
        << error;
    EXPECT_TRUE(
        log_->Contains(eng::LogLevel::Warning,
                       "[BehaviorTree] test: root (Repeater) has no field \"colour\"; it is ignored"));
    EXPECT_TRUE(log_->Contains(
        eng::LogLevel::Warning,
        "[BehaviorTree] test: field \"count\" of root (Repeater) has the wrong shape; it is ignored"));

    // A tree component whose asset cannot be used reports it once and stays off.
    auto* bt = eng::GameObject::Create("Lost")->AddComponent<eng::BehaviorTree>();
    // Names the tree by address, so it has to be looked up by the component, unlike in MakeTree,
    // which hands over a parsed asset.
    bt->tree = "NoSuchTree";
    bt->EnableBehavior();
    Frames(2);
    // A second attempt at the same missing tree must not log again; the count below stays 1.
    bt->EnableBehavior();
    EXPECT_FALSE(bt->isOn());
    EXPECT_EQ(
        log_->Count(
            eng::LogLevel::Error,
            "[BehaviorTree] Lost: tree \"NoSuchTree\" cannot be used: no asset at address \"NoSuchTree\""),
        1);
}

}  // namespace

namespace {

// Replaced by each update that goes to sleep, so it belongs to the sleeper that updated last.
eng::BtWakeHandle g_waker;
// Read only when a sleeper starts. Changing it later does not affect a wait that is already under
// way.
eng::Handle<eng::GameObject> g_watched;
bool g_go = false;

// Waits for g_go or for `seconds` of game time, and fails once the object g_watched held at its
// start has gone. It sleeps meanwhile and hands its wake handle out in g_waker.
class BtTestSleeper : public eng::BtTask {
    ENG_BT_TASK(BtTestSleeper)
public:
    // The default is so long that, left out, only g_go or the loss of the object ends the wait.
    float seconds = 1e9f;
    static void Reflect(eng::BtFields<BtTestSleeper>& f) { f.Add("seconds", &BtTestSleeper::seconds); }

protected:
    void OnStart() override {
        start_ = eng::Time::time();
        watching_ = g_watched;
        // Remembers whether there was an object at all, so that starting with none does not count
        // as having lost it.
        watched_ = !g_watched.IsEmpty();
        g_log.push_back(label() + ".start");
    }
    eng::TaskStatus OnUpdate() override {
        g_log.push_back(label() + ".update");
        // Checked before g_go and the time, so a lost object means failure even if the wait would
        // end well in the same update.
        if (watched_ && watching_.IsEmpty()) return eng::TaskStatus::Failure;
        // A wake only says that something may have changed, so each update tests the conditions
        // again.
        if (g_go || eng::Time::time() - start_ > seconds) return eng::TaskStatus::Success;
        g_waker = WakeHandle();
        // Asked for anew in every update that keeps waiting. The time, the loss of the object and
        // the handle are the three ways back to OnUpdate.
        SleepUntil(start_ + seconds);
        WakeIfGone(watching_.Get());
        return eng::TaskStatus::Running;
    }
    void OnEnd() override { g_log.push_back(label() + ".end"); }

private:
    double start_ = 0.0;
    eng::Handle<eng::GameObject> watching_;
    bool watched_ = false;
};
ENG_REGISTER_BT_TASK(BtTestSleeper);

// Starts and ends with their frame, and the number of leaf updates, of a scripted run.
struct SleepRun {
    std::vector<std::string> trace;
    int updates = 0;
};

}  // namespace

TEST_F(BehaviorTreeTest, SleepingLeavesDoWhatTickingLeavesDoInFewerUpdates) {
    // Allowing sleep is a switch for all trees. The destructor turns it back on even when the test
    // ends early, so later tests are not affected.
    struct SleepingBack {
        ~SleepingBack() { eng::BehaviorTree::AllowSleeping(true); }
    } back;
    // Each round mixes the kinds of waiting: a sleep to a set time, a sleep until woken, the
    // built-in Wait, and a step that has to be ticked.
    const std::string json = R"({ "root": { "type": "Repeater", "count": 3, "child": { "type": "Sequence",
      "children": [ { "type": "BtTestSleeper", "name": "timed", "seconds": 0.5 },
                    { "type": "BtTestSleeper", "name": "woken" },
                    { "type": "Wait", "waitTime": 0.2 },
                    { "type": "BtTestStep", "name": "step", "updates": 2 } ] } } })";
    auto run = [&](bool sleeping) {
        StartEngine(assetsPath_);  // the same clock for both runs, to the last bit
        eng::BehaviorTree::AllowSleeping(sleeping);
        g_log.clear();
        g_go = false;
        auto* watched = eng::GameObject::Create("Watched");
        g_watched = watched;
        auto* bt = MakeTree(json);
        bt->EnableBehavior();
        SleepRun out;
        for (int f = 0; f < 120; ++f) {
            if (f == 30) g_waker.Wake();  // nothing changed: one needless update at most
            if (f == 40) {
                g_go = true;
                // Setting g_go alone would not be noticed by a sleeping tree; the wake makes it
                // look in this frame.
                g_waker.Wake();
            }
            // Switched off again after one frame, so that "woken" really has to wait in the next
            // round.
            if (f == 41) g_go = false;
            if (f == 70) eng::Destroy(watched);  // "woken" is waiting again by then
            Frames(1);
            for (const auto& e : g_log) {
                // Updates are only counted, since their number is what should differ. Starts and
                // ends keep their frame number and have to match exactly.
                if (e.ends_with(".update"))
                    ++out.updates;
                else
                    out.trace.push_back(std::to_string(f) + " " + e);
            }
            // Emptied each frame so that the entries read next belong to the next frame.
            g_log.clear();
        }
        // Removes the tree before the next run; the frame that follows lets the deferred destroy
        // take place.
        eng::Destroy(bt->gameObject());
        Frames(1);
        return out;
    };
    // The sleeping run comes second, so the handle checked at the end was handed out by a tree
    // that could sleep.
    const SleepRun ticking = run(false);
    const SleepRun sleeping = run(true);
    EXPECT_EQ(sleeping.trace, ticking.trace);
    // The object is destroyed in frame 70 and found missing in 71. This shows that the script did
    // reach "woken" while it waited.
    EXPECT_NE(std::find(ticking.trace.begin(), ticking.trace.end(), "71 woken.end"), ticking.trace.end());
    EXPECT_GT(ticking.updates, 100);
    EXPECT_LT(sleeping.updates, 25);
    // The last wake handle outlived its tree: it reads empty and wakes nothing.
    EXPECT_TRUE(g_waker.IsEmpty());
    // Waking through an empty handle must do no harm.
    g_waker.Wake();
}

TEST_F(BehaviorTreeTest, LeavesSleepOnlyWhereTheTreeResumesThemAlone) {
    // Side by side, each run of the parallel has to be ticked: its leaves never sleep.
    auto* bt = MakeTree(R"({ "root": { "type": "Parallel", "children": [
        { "type": "BtTestSleeper", "name": "a", "seconds": 1 }, { "type": "BtTestSleeper", "name": "b", "seconds": 1 } ] } })");
    bt->EnableBehavior();
    Frames(10);
    // Ten frames are about a third of a second, well short of the 1 s wait, so a leaf ticked in
    // each frame has exactly ten updates.
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "a.update"), 10);
    EXPECT_FALSE(bt->asleep());
    bt->DisableBehavior();
    // Switched off while asleep and on again: it starts over and sleeps again.
    auto* alone = MakeTree(R"({ "root": { "type": "BtTestSleeper", "name": "c", "seconds": 1 } })");
    alone->EnableBehavior();
    Frames(2);
    EXPECT_TRUE(alone->asleep());
    alone->DisableBehavior();
    // Switching off clears the sleep at once, without a frame in between.
    EXPECT_FALSE(alone->asleep());
    g_log.clear();
    alone->EnableBehavior();
    Frames(2);
    // Two frames but one update: the second frame was slept through.
    EXPECT_EQ(g_log, (std::vector<std::string>{"c.start", "c.update"}));
    EXPECT_TRUE(alone->asleep());
}

namespace {

// Ends on a signal (taken), after `seconds`, or with a failure once the object g_target held at
// its start is gone, logging "<name>.signal|time|gone". Sleeps meanwhile, watching that object.
eng::Handle<eng::GameObject> g_target;
// Set back by the waiter that sees it, so one signal ends one wait only.
bool g_signal = false;
eng::BtWakeHandle g_waiter;
// The test's loop counter, global so that the driver's script and the waiter's log entries use the
// same frame number.
int g_frame = 0;

class BtTestWaiter : public eng::BtTask {
    ENG_BT_TASK(BtTestWaiter)
public:
    float seconds = 0.5f;
    // Makes the waiter wake itself in the same update in which it asks to sleep.
    bool wakeSelf = false;
    static void Reflect(eng::BtFields<BtTestWaiter>& f) {
        f.Add("seconds", &BtTestWaiter::seconds).Add("wakeSelf", &BtTestWaiter::wakeSelf);
    }

protected:
    void OnStart() override {
        start_ = eng::Time::time();
        // Fixed for the whole wait: a new g_target counts only from the next start.
        target_ = g_target;
    }
    eng::TaskStatus OnUpdate() override {
        g_log.push_back(label() + ".update");
        // The order of the checks decides when several things happen together: a lost object comes
        // first, then the signal, then the time.
        if (target_.IsEmpty()) return Ended("gone", eng::TaskStatus::Failure);
        if (g_signal) {
            g_signal = false;
            return Ended("signal", eng::TaskStatus::Success);
        }
        if (eng::Time::time() - start_ > seconds) return Ended("time", eng::TaskStatus::Success);
        g_waiter = WakeHandle();
        // This wake comes before the request to sleep, and it must still count; the last test
        // checks that.
        if (wakeSelf) g_waiter.Wake();
        SleepUntil(start_ + seconds);
        WakeIfGone(target_.Get());
        return eng::TaskStatus::Running;
    }

private:
    // Logs the reason with the frame number, so two runs can be compared frame by frame, and
    // passes the status through for the return.
    eng::TaskStatus Ended(const char* why, eng::TaskStatus s) {
        g_log.push_back(std::to_string(g_frame) + " " + label() + "." + why);
        return s;
    }
    double start_ = 0.0;
    eng::Handle<eng::GameObject> target_;
};
ENG_REGISTER_BT_TASK(BtTestWaiter);

// Runs the test's script for its frame, before or after the tree in the update order.
std::function<void(const std::string&)> g_script;
// Two of these stand around the tree in the update order, and who tells the script which one is
// calling.
class BtTestDriver : public eng::Component {
    ENG_COMPONENT(BtTestDriver)
public:
    std::string who;
    void Update() override {
        // There is no script outside the run, and an empty std::function would throw when called.
        if (g_script) g_script(who);
    }
};

}  // namespace

// Plays one script with sleeping forbidden and then allowed. A paused tree has to end its waits
// for the same reasons, in the same frames and in the same order as one ticked in every frame.
TEST_F(BehaviorTreeTest, PausedTreesRunInTheFrameAndOrderOfTreesTickedEveryFrame) {
    struct Back {
        ~Back() {
            eng::BehaviorTree::AllowSleeping(true);
            g_script = nullptr;
        }
    } back;
    struct Run {
        // The entries with a reason; the plain updates are only counted.
        std::vector<std::string> ends;
        int updates = 0;
        bool pausedWhileWaiting = false;
    };
    auto run = [&](bool sleeping) {
        StartEngine(assetsPath_);
        eng::BehaviorTree::AllowSleeping(sleeping);
        g_log.clear();
        g_signal = false;
        // A fresh object is needed each time the script destroys the one being watched, so that
        // the next wait starts with a live target.
        std::vector<eng::Handle<eng::GameObject>> targets;
        for (int i = 0; i < 4; ++i) targets.push_back(eng::GameObject::Create("Target"));
        g_target = targets[0];
        // Created before the tree, with the other driver created after it: the order of creation
        // gives the order of updates that the script relies on.
        eng::GameObject::Create("Before")->AddComponent<BtTestDriver>()->who = "before";
        eng::BehaviorTree* bt = MakeTree(
            R"({ "root": { "type": "Repeater", "repeatForever": true, "child": { "type": "BtTestWaiter", "name": "w" } } })");
        // A handle and not the raw pointer, because the script destroys the tree while the loop
        // goes on.
        const eng::Handle<eng::BehaviorTree> tree(bt);
        eng::GameObject::Create("After")->AddComponent<BtTestDriver>()->who = "after";
        bt->EnableBehavior();
        Run out;
        g_script = [&](const std::string& who) {
            const bool before = who == "before";
            switch (g_frame) {
                case 5:
                    // By frame 5 the waiter has nothing to do until its time comes, so a tree that
                    // may sleep should be out of the update pass.
                    if (before) out.pausedWhileWaiting = tree->updatePaused();
                    break;
                case 20:  // a wake from earlier in the pass runs the tree in this pass
                case 30:  // from later in the pass, in the next frame
                    // True for the "before" driver in frame 20 and for the "after" driver in frame
                    // 30, so one block serves both cases.
                    if (before == (g_frame == 20)) {
                        g_signal = true;
                        g_waiter.Wake();
                    }
                    break;
                case 40:  // the watched object goes before the tree's turn
                    if (before) {
                        // Replaced before the old object goes: the repeater starts the next wait
                        // soon after the loss, and that wait has to find a live target.
                        g_target = targets[1];
                        // Gone at once and not at the end of the frame, so the tree notices it in
                        // its own turn in frame 40.
                        eng::Engine::Get().DestroyImmediate(targets[0].Get());
                    }
                    break;
                case 50:  // deferred to the end of the frame
                    if (!before) {
                        g_target = targets[2];
                        // The tree has had its turn and the object lasts until the frame ends, so
                        // the loss is seen in frame 51.
                        eng::Destroy(targets[1].Get());
                    }
                    break;
                case 60:  // switched off while asleep; its wake time passes meanwhile
                    // The 30 frames until it is switched on again last about 1 s, longer than the
                    // 0.5 s wait.
                    if (before) tree->SetEnabled(false);
                    break;
                case 90:  // back at the end of the order, from the next frame
                    if (before) tree->SetEnabled(true);
                    break;
                case 100:  // gone while asleep, before its time and its watched object
                    if (before) {
                        g_target = targets[3];
                        // The tree goes with its wake time and its watch still pending. Neither of
                        // them, nor the loss of the target in the next frame, may run it again.
                        eng::Destroy(tree->gameObject());
                    }
                    break;
                case 101:
                    if (before) eng::Destroy(targets[2].Get());
                    break;
            }
        };
        for (g_frame = 0; g_frame < 130; ++g_frame) {
            Frames(1);
            for (const auto& e : g_log) {
                if (e.ends_with(".update"))
                    ++out.updates;
                else
                    out.ends.push_back(e);
            }
            g_log.clear();
        }
        // The script refers to locals of this run, so it has to be dropped before they go out of
        // scope.
        g_script = nullptr;
        return out;
    };
    const Run ticking = run(false);
    const Run sleeping = run(true);
    // The main check: same reasons, same frames, same order.
    EXPECT_EQ(sleeping.ends, ticking.ends);
    // Makes sure that each step of the script had its effect, since two runs in which nothing
    // happened would also be equal. The equality above carries these entries over to the sleeping
    // run.
    for (const char* e : {"20 w.signal", "31 w.signal", "40 w.gone", "51 w.gone", "91 w.time"})
        EXPECT_NE(std::find(ticking.ends.begin(), ticking.ends.end(), e), ticking.ends.end()) << e;
    EXPECT_TRUE(sleeping.pausedWhileWaiting);
    EXPECT_FALSE(ticking.pausedWhileWaiting);
    EXPECT_GT(ticking.updates, 60);
    // The 130 frames need only a few updates, mostly one at the start of a wait and one at its
    // end.
    EXPECT_LT(sleeping.updates, 20);
    EXPECT_TRUE(g_waiter.IsEmpty());
}

TEST_F(BehaviorTreeTest, ATreeWokenInItsOwnTickKeepsTicking) {
    // Without a live target the waiter would end as "gone" in its first update.
    g_target = eng::GameObject::Create("Target");
    auto* bt =
        MakeTree(R"({ "root": { "type": "BtTestWaiter", "name": "w", "seconds": 10, "wakeSelf": true } })");
    bt->EnableBehavior();
    Frames(6);
    // One update in each frame: every wake from inside the tick cancels the sleep asked for in
    // that same tick. The 10 s limit is far beyond six frames, so the waiter never ends.
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "w.update"), 6);
    EXPECT_FALSE(bt->updatePaused());
    EXPECT_FALSE(bt->asleep());
}
