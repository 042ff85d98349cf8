/*
 * Pins down the order and timing of component hooks, deferred destruction, handles, transform
 * parenting and scene unloading. Recording components append to one shared list, which the tests
 * compare as a whole and clear midway to isolate a step. Waking, enabling and disabling are seen
 * at the call itself, while Start, the updates and destruction need a frame. Transform and scene
 * tests read their results directly, without stepping.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "tests/support/EngineFixture.h"

namespace {

std::vector<std::string> g_calls;

class Recorder : public eng::Component {
    ENG_COMPONENT(Recorder)
public:
    // AddComponent runs Awake and OnEnable before it returns, so a tag assigned afterwards shows
    // only in later calls; those first two are recorded as "r".
    std::string tag = "r";
    void Awake() override { g_calls.push_back(tag + ".Awake"); }
    void OnEnable() override { g_calls.push_back(tag + ".OnEnable"); }
    void Start() override { g_calls.push_back(tag + ".Start"); }
    void Update() override { g_calls.push_back(tag + ".Update"); }
    void LateUpdate() override { g_calls.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { g_calls.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(tag + ".OnDestroy"); }
};

// The using-declaration makes the inherited PauseUpdate public, so a test can call it from outside
// the component.
class Pausable : public Recorder {
    ENG_COMPONENT(Pausable)
public:
    using Component::PauseUpdate;
};

class LifecycleTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The list outlives each test, and calls left from an earlier one would break the
        // whole-list comparisons.
        g_calls.clear();
    }
};

TEST_F(LifecycleTest, HooksRunInFrameOrder) {
    auto* go = eng::GameObject::Create("A");
    go->AddComponent<Recorder>();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    // Two frames show that Start runs once, just before the first Update, and does not repeat.
    Frames(2);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update",
                                                 "r.LateUpdate", "r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, PausedUpdatesKeepTheirPlaceInTheFrame) {
    auto* go = eng::GameObject::Create("O");
    go->AddComponent<Recorder>()->tag = "a";
    // Sits between two recorders so that its place in the update order can be seen.
    auto* b = go->AddComponent<Pausable>();
    b->tag = "b";
    b->PauseUpdate(true);  // before its Start: Start still runs
    go->AddComponent<Recorder>()->tag = "c";
    Frames(1);
    auto updates = [] {
        std::vector<std::string> u;
        // The length check keeps size() - 7 from wrapping below zero. LateUpdate entries do not
        // match, since their last seven characters are "eUpdate" without the dot.
        for (const auto& c : g_calls)
            if (c.size() > 7 && c.compare(c.size() - 7, 7, ".Update") == 0) u.push_back(c);
        return u;
    };
    EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "b.Start"), g_calls.end());
    EXPECT_EQ(updates(), (std::vector<std::string>{"a.Update", "c.Update"}));
    g_calls.clear();
    b->PauseUpdate(false);
    Frames(1);
    // The resumed component returns to its place between a and c and is not appended at the end.
    EXPECT_EQ(updates(), (std::vector<std::string>{"a.Update", "b.Update", "c.Update"}));
    // Pausing survives a disable and enable, and LateUpdate is not paused.
    b->PauseUpdate(true);
    b->SetEnabled(false);
    b->SetEnabled(true);
    g_calls.clear();
    Frames(1);
    EXPECT_EQ(updates(), (std::vector<std::string>{"a.Update", "c.Update"}));
    EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "b.LateUpdate"), g_calls.end());
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivation) {
    auto* go = eng::GameObject::Create("A");
    go->SetActive(false);
    // On an inactive object even Awake waits, so nothing at all is recorded until the first
    // activation.
    go->AddComponent<Recorder>();
    Frames(1);
    EXPECT_TRUE(g_calls.empty());
    go->SetActive(true);
    Frames(1);
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
    g_calls.clear();
    go->SetActive(false);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.OnDisable"}));
    Frames(1);
    EXPECT_EQ(g_calls.size(), 1u);
}

TEST_F(LifecycleTest, DeactivatingParentDisablesChildren) {
    auto* parent = eng::GameObject::Create("P");
    auto* child = eng::GameObject::Create("C", parent->transform());
    child->AddComponent<Recorder>()->tag = "c";
    g_calls.clear();
    // Only the child's state in the hierarchy changes; its own flag stays set, so it can come back
    // together with the parent.
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.OnDisable"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredAndHandlesReadEmpty) {
    auto* go = eng::GameObject::Create("A");
    auto* rec = go->AddComponent<Recorder>();
    auto* child = eng::GameObject::Create("C", go->transform());
    eng::Handle<eng::GameObject> hGo(go), hChild(child);
    eng::Handle<Recorder> hRec(rec);
    Frames(1);
    g_calls.clear();

    // Only marks the object. It still gets this frame's Update and LateUpdate, and OnDisable and
    // OnDestroy follow after them.
    eng::Destroy(go);
    EXPECT_TRUE(hGo);  // still there until the end of the frame
    EXPECT_TRUE(hRec);
    Frames(1);
    EXPECT_FALSE(hGo);
    // The child was never destroyed by name; it goes with its parent.
    EXPECT_FALSE(hChild);
    EXPECT_FALSE(hRec);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Update", "r.LateUpdate", "r.OnDisable", "r.OnDestroy"}));

    // A slot reused by a new object never revives an old handle.
    auto* fresh = eng::GameObject::Create("B");
    EXPECT_FALSE(hGo);
    EXPECT_EQ(eng::Handle<eng::GameObject>(fresh).Get(), fresh);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesTheObject) {
    auto* go = eng::GameObject::Create("A");
    auto* rec = go->AddComponent<Recorder>();
    eng::Handle<Recorder> h(rec);
    eng::Destroy(rec);
    Frames(1);
    EXPECT_FALSE(h);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    // Destroying a component must not take the object or its transform along.
    EXPECT_NE(go->transform(), nullptr);
}

TEST_F(LifecycleTest, TransformsComposeAndKeepWorldPlacementOnReparent) {
    auto* parent = eng::GameObject::Create("P");
    parent->transform()->localPosition = {10, 0, 0};
    parent->transform()->SetLocalEulerAngles({0, 90, 0});
    auto* child = eng::GameObject::Create("C", parent->transform());
    child->transform()->localPosition = {0, 0, 1};
    // The parent's 90 degree turn about y carries the child's local (0, 0, 1) to (1, 0, 0), so x
    // is 10 + 1 = 11 and z is 0.
    const glm::vec3 p = child->transform()->position();
    EXPECT_NEAR(p.x, 11.f, 1e-5);
    EXPECT_NEAR(p.z, 0.f, 1e-5);

    // With true the world position is kept and the local one is recomputed to match.
    child->transform()->SetParent(nullptr, true);
    EXPECT_EQ(child->transform()->parent(), nullptr);
    EXPECT_NEAR(child->transform()->position().x, 11.f, 1e-5);

    // With false the local values stay as they are, so the 11 is now relative to the parent and
    // the world position changes.
    child->transform()->SetParent(parent->transform(), false);
    EXPECT_NEAR(child->transform()->localPosition.x, 11.f, 1e-5);
    EXPECT_EQ(parent->transform()->Find("C"), child->transform());
    EXPECT_EQ(parent->transform()->Find("C/Missing"), nullptr);

    // Swapping a transform for a subclass (as UI rectangles do) keeps the hierarchy's world reads.
    child->transform()->localPosition = {0, 0, 1};
    parent->ReplaceTransform(std::make_unique<eng::Transform>());
    child->ReplaceTransform(std::make_unique<eng::Transform>());
    // transform() is fetched again because the swap put new objects in place; the child's link
    // must lead to the parent's new one.
    EXPECT_EQ(child->transform()->parent(), parent->transform());
    parent->transform()->localPosition = {20, 0, 0};
    // 20 + 1 = 21 comes out only if the swap carried over the parent's rotation and the child's
    // local position.
    EXPECT_NEAR(child->transform()->position().x, 21.f, 1e-5);
    EXPECT_NEAR(child->transform()->position().z, 0.f, 1e-5);
}

TEST_F(LifecycleTest, KeptObjectsSurviveSingleSceneLoads) {
    auto* kept = eng::GameObject::Create("Kept");
    eng::DontDestroyOnLoad(kept);
    auto* lost = eng::GameObject::Create("Lost");
    eng::Handle<eng::GameObject> hKept(kept), hLost(lost);
    // Takes effect at once: the handles are checked without running a frame.
    engine().scenes().UnloadAll();
    EXPECT_TRUE(hKept);
    EXPECT_FALSE(hLost);
}

class AppListener : public eng::Component {
    ENG_COMPONENT(AppListener)
public:
    void OnApplicationPause(bool p) override { g_calls.push_back(p ? "pause" : "resume"); }
    void OnApplicationQuit() override { g_calls.push_back("quit"); }
};

TEST_F(LifecycleTest, PauseResumeAndQuitReachEveryAwakeComponent) {
    auto* kept = eng::GameObject::Create("Kept");
    // The notifications must also reach objects that were set to survive scene loads.
    eng::DontDestroyOnLoad(kept);
    kept->AddComponent<AppListener>();
    auto* sleeping = eng::GameObject::Create("Off");
    sleeping->SetActive(false);
    sleeping->AddComponent<AppListener>();  // never woken: told nothing
    engine().NotifyPause(true);
    engine().NotifyPause(false);
    engine().NotifyQuit();
    engine().NotifyQuit();  // once only
    EXPECT_EQ(g_calls, (std::vector<std::string>{"pause", "resume", "quit"}));
}

TEST_F(LifecycleTest, AdditiveScenesCoexistAndUnloadAlone) {
    eng::Scene* a = engine().scenes().CreateScene("A");
    eng::Scene* b = engine().scenes().CreateScene("B");
    // New objects land in the active scene, so switching it before each Create decides where they
    // belong.
    engine().scenes().SetActiveScene(a);
    eng::Handle<eng::GameObject> inA(eng::GameObject::Create("inA"));
    engine().scenes().SetActiveScene(b);
    eng::Handle<eng::GameObject> inB(eng::GameObject::Create("inB"));
    EXPECT_EQ(inA->scene(), a);
    // Unloads the scene that is active at this moment; another one must take its place, so
    // activeScene does not become null.
    engine().scenes().UnloadScene(b);
    EXPECT_TRUE(inA);
    EXPECT_FALSE(inB);
    EXPECT_NE(engine().scenes().activeScene(), nullptr);
}

}  // namespace
