/*
 * Checks ResMgr against a small resource catalogue: loading assets by key, instantiating prefabs,
 * loading and releasing scenes, and putting a sprite on an image. Loads finish on a later frame,
 * so a test starts one, checks that nothing has happened yet, steps frames and then looks at the
 * result and the log. Awaitable calls go through Run, which turns completion into a flag. Scene
 * calls share state, since a load first unloads the scene recorded by an earlier one. Failures are
 * expected to end in log lines and completed tasks, not in exceptions that reach the caller.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/assets/AssetLoader.h"
#include "engine/async/Scheduler.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/resources/ResMgr.h"
#include "tests/support/EngineFixture.h"

namespace restest {
// The expected error prints this type as restest::Wrapped<int>. Inside the unnamed namespace the
// printed name would be a different one.
template <class X>
struct Wrapped : eng::Asset {};
}  // namespace restest

namespace {

using eng::LogLevel;

struct Sprite : eng::Asset {};

// LoadIconAsync accepts this test-only component, so what it needs from an image type is a member
// named sprite that it can assign.
class IconImage : public eng::Component {
    ENG_COMPONENT(IconImage)
public:
    std::shared_ptr<Sprite> sprite;
};

// The task is taken by value so that it lives in the coroutine while awaited. The flag is set
// after the await, so an exception leaving the task would keep it false; a true flag therefore
// also means the failure was handled inside.
eng::Task<void> Track(eng::Task<void> task, bool* done) {
    co_await task;
    *done = true;
}

class ResMgrTest : public testing_support::EngineTest {
protected:
    // The engine is started on the resource fixtures before Init, so that ResMgr works with the
    // loader the tests inspect.
    void SetUp() override {
        EngineTest::SetUp();
        StartEngine(Fixtures() + "/resources");
        res().Init();
    }
    static game::ResMgr& res() { return game::ResMgr::Instance(); }
    // Starts the task; the flag turns true when it has completed.
    std::shared_ptr<bool> Run(eng::Task<void> task) {
        // Track writes through a raw pointer, possibly frames later, and some callers drop the
        // returned flag. The copy in flags_ keeps it alive as long as the fixture.
        auto done = std::make_shared<bool>(false);
        // Runs the task up to its first wait. A task with nothing to wait for is done when Run
        // returns, which the tests for empty keys rely on.
        eng::StartDetached(Track(std::move(task), done.get()));
        // Stored after the start, so an action that reads flags_.back() finds its own flag
        // provided it runs on a later frame.
        flags_.push_back(done);
        return done;
    }
    bool Loaded(const std::string& scene) { return engine().scenes().GetSceneByName(scene) != nullptr; }
    // rfind with position 0 tests for a prefix. The unload messages begin with a space, so the
    // second prefix has one too.
    bool AnyResMgrLine() const {
        for (const auto& e : log_->Entries())
            if (e.text.rfind("ResMgr", 0) == 0 || e.text.rfind(" UnloadSceneAsync", 0) == 0) return true;
        return false;
    }
    std::vector<std::shared_ptr<bool>> flags_;
};

TEST_F(ResMgrTest, LoadsEveryAssetUnderAKeyOnALaterFrame) {
    std::vector<std::string> got;
    res().LoadAssetsAsync<eng::PrefabAsset>("prefabs", [&](const auto& t) { got.push_back(t->address); });
    // The action must not run inside the call, even if the asset could be had at once.
    EXPECT_TRUE(got.empty());
    Frames(1);
    EXPECT_EQ(got, (std::vector<std::string>{"Fx_Hit", "Fx_Money", "HudText"}));

    // The awaitable form completes after its last action.
    std::vector<std::string> windows;
    bool doneBeforeAction = false;
    auto done = Run(res().LoadAssets<eng::PrefabAsset>("ui", [&](const auto& t) {
        windows.push_back(t->address);
        // Reads the flag of this very load while its action runs; true would mean that the task
        // had completed too early.
        doneBeforeAction = *flags_.back();
    }));
    EXPECT_FALSE(*done);
    Frames(1);
    EXPECT_TRUE(*done);
    EXPECT_FALSE(doneBeforeAction);
    EXPECT_EQ(windows, (std::vector<std::string>{"UIShop"}));

    // Only assets of the requested type reach the action.
    int scenes = 0;
    res().LoadAssetsAsync<eng::SceneAsset>("prefabs", [&](const auto&) { ++scenes; });
    Frames(1);
    EXPECT_EQ(scenes, 0);
}

TEST_F(ResMgrTest, EmptyKeysAndGenericTypesLoadNothing) {
    int calls = 0;
    res().LoadAssetsAsync<eng::PrefabAsset>("", [&](const auto&) { ++calls; });
    auto done = Run(res().LoadAssets<eng::PrefabAsset>("", [&](const auto&) { ++calls; }));
    // Complete without a frame, and the log stays empty: an empty key is a silent no-op, not an
    // error.
    EXPECT_TRUE(*done);
    EXPECT_TRUE(log_->Entries().empty());

    res().LoadAssetsAsync<restest::Wrapped<int>>("prefabs", [&](const auto&) { ++calls; });
    auto generic = Run(res().LoadAssets<restest::Wrapped<int>>("prefabs", [&](const auto&) { ++calls; }));
    EXPECT_TRUE(*generic);
    // One error from each of the two forms, callback and awaitable.
    EXPECT_EQ(log_->Count(LogLevel::Error, "ResMgr.LoadAssets IsGenericType restest::Wrapped<int>"), 2);
    Frames(1);
    EXPECT_EQ(calls, 0);
    // Shows that the calls were refused before reaching the loader, rather than still waiting
    // there.
    EXPECT_EQ(engine().assets().pendingCount(), 0u);
}

TEST_F(ResMgrTest, InstantiateHandsTheInstanceOverAndReleaseTakesItBack) {
    eng::Handle<eng::GameObject> window;
    auto done =
        Run(res().LoadAndInstantiateAsset("UIShop", [&](eng::Handle<eng::GameObject> go) { window = go; }));
    EXPECT_FALSE(window);
    Frames(1);
    EXPECT_TRUE(*done);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->name(), "UIShop");
    EXPECT_EQ(window->transform()->parent(), nullptr);
    // Nothing here sets a position, so this one comes from the prefab: instantiating keeps the
    // authored placement.
    EXPECT_EQ(window->transform()->localPosition, glm::vec3(0.f, 5.f, 0.f));
    res().ReleaseInstance(window);
    Frames(1);
    // The handle empties once the frame has ended, so the release is checked after a step.
    EXPECT_FALSE(window);

    int calls = 0;
    EXPECT_TRUE(*Run(res().LoadAndInstantiateAsset("", [&](auto) { ++calls; })));
    auto plain = Run(res().LoadAndInstantiateAsset("UIShop"));  // no action: just the instance
    Frames(1);
    EXPECT_TRUE(*plain);
    // The first window has already been released, so the root found here can only come from the
    // load without an action.
    EXPECT_NE(engine().scenes().activeScene()->FindRoot("UIShop"), nullptr);
    EXPECT_EQ(calls, 0);
}

TEST_F(ResMgrTest, InstantiateFailuresCompleteTheTask) {
    int calls = 0;
    auto missing = Run(res().LoadAndInstantiateAsset("Nope", [&](auto) { ++calls; }));
    // The action is counted before it throws, so calls ends at 1: this one ran and the one for the
    // missing address did not.
    auto throwing = Run(res().LoadAndInstantiateAsset("UIShop", [&](auto) {
        ++calls;
        throw std::runtime_error("boom");
    }));
    Frames(1);
    EXPECT_TRUE(*missing);
    EXPECT_TRUE(*throwing);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(log_->Contains(LogLevel::Warning, "[AssetLoader] no asset at address \"Nope\""));
    EXPECT_TRUE(log_->Contains(LogLevel::Error,
                               "ResMgr.LoadAndInstantiateAsset UIShop failed in its completion: boom"));
    // One line per failure: the loader reports the missing address and ResMgr reports the
    // exception, with no second message for either.
    EXPECT_EQ(log_->Entries().size(), 2u);
}

TEST_F(ResMgrTest, SceneLoadsSingleThenAdditiveAndTheirRelease) {
    // Nothing recorded yet: nothing to release, nothing logged.
    EXPECT_TRUE(*Run(res().ReleaseScene("")));
    EXPECT_TRUE(log_->Entries().empty());

    int island = 0;
    auto first = Run(res().LoadSceneAsync("Island", [&] { ++island; }));
    EXPECT_FALSE(Loaded("Island"));
    Frames(1);
    EXPECT_TRUE(*first);
    EXPECT_EQ(island, 1);
    EXPECT_TRUE(Loaded("Island"));
    EXPECT_EQ(engine().scenes().activeScene()->name(), "Island");
    EXPECT_EQ(res().CurScene, "Island");
    EXPECT_EQ(res().SceneInstances().count("Island"), 1u);
    EXPECT_TRUE(res().handleSceneLoader.Succeeded());

    // The next load unloads the recorded scene first.
    int cove = 0;
    // Additive loading would leave Island in place, so its disappearance is the work of ResMgr.
    // Unload and load take a frame each: after the first Island is gone and cove is still 0, after
    // the second Cove is loaded and its action has run.
    auto second = Run(res().LoadSceneAsync(
        "Cove", [&] { ++cove; }, eng::LoadSceneMode::Additive));
    Frames(1);
    EXPECT_TRUE(log_->Contains(LogLevel::Warning, " UnloadSceneAsync Island .IsDone"));
    EXPECT_FALSE(Loaded("Island"));
    EXPECT_EQ(cove, 0);
    Frames(1);
    EXPECT_TRUE(*second);
    EXPECT_EQ(cove, 1);
    EXPECT_TRUE(Loaded("Cove"));
    EXPECT_EQ(res().CurScene, "Cove");
    EXPECT_EQ(res().SceneInstances().size(), 1u);

    // An empty name stands for the scene in CurScene, here Cove.
    auto release = Run(res().ReleaseScene(""));
    Frames(1);
    EXPECT_TRUE(*release);
    EXPECT_FALSE(Loaded("Cove"));
    EXPECT_TRUE(log_->Contains(LogLevel::Warning, " UnloadSceneAsync Cove .IsDone"));
    EXPECT_EQ(res().CurScene, "Cove");  // a release does not clear it

    // Released or never recorded: a warning, and the task completes.
    EXPECT_TRUE(*Run(res().ReleaseScene("")));
    // CurScene still says Cove, so the empty name above resolves to a scene no longer recorded and
    // gives the Cove error, while this call gives the one for Never.
    EXPECT_TRUE(*Run(res().ReleaseScene("Never")));
    EXPECT_TRUE(log_->Contains(LogLevel::Warning, " UnloadSceneAsync Cove error."));
    EXPECT_TRUE(log_->Contains(LogLevel::Warning, " UnloadSceneAsync Never error."));
}

TEST_F(ResMgrTest, SceneRecordingRules) {
    // Without an action the scene loads but is not recorded.
    auto plain = Run(res().LoadSceneAsync("Island", nullptr));
    Frames(1);
    EXPECT_TRUE(*plain);
    EXPECT_TRUE(Loaded("Island"));
    EXPECT_TRUE(res().SceneInstances().empty());
    EXPECT_EQ(res().CurScene, "");

    // The same address twice, one after the other: the second unloads the first, then records.
    int calls = 0;
    // The unrecorded Island above gives this load nothing to unload, which is why the unload line
    // is counted once and not twice further down.
    Run(res().LoadSceneAsync("Island", [&] { ++calls; }));
    // The first load must be recorded before the second starts; started together, they would meet
    // the conflict tested with Cove below.
    Frames(1);
    auto again = Run(res().LoadSceneAsync("Island", [&] { ++calls; }));
    // One frame for the unload and one for the load.
    Frames(2);
    EXPECT_TRUE(*again);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(log_->Count(LogLevel::Warning, " UnloadSceneAsync Island .IsDone"), 1);
    EXPECT_EQ(res().SceneInstances().count("Island"), 1u);

    // Two loads of one address at once: the second cannot record and its action does not run.
    int coves = 0;
    auto a = Run(res().LoadSceneAsync(
        "Cove", [&] { ++coves; }, eng::LoadSceneMode::Additive));
    auto b = Run(res().LoadSceneAsync(
        "Cove", [&] { ++coves; }, eng::LoadSceneMode::Additive));
    Frames(3);
    EXPECT_TRUE(*a && *b);
    // Both loads start before Cove is recorded. The first to finish records it and runs its
    // action; the second finds the entry taken, so its action is skipped, yet its task completes.
    EXPECT_EQ(coves, 1);
    EXPECT_TRUE(
        log_->Contains(LogLevel::Error,
                       "ResMgr.LoadSceneAsync Cove failed in its completion: the scene is already recorded"));

    // A throwing action is logged; the scene stays recorded and the task completes.
    auto throwing = Run(res().LoadSceneAsync("Island", [] { throw std::runtime_error("boom"); }));
    Frames(3);
    EXPECT_TRUE(*throwing);
    EXPECT_TRUE(
        log_->Contains(LogLevel::Error, "ResMgr.LoadSceneAsync Island failed in its completion: boom"));
    // The scene is recorded before its action runs, so the exception does not undo the record.
    EXPECT_EQ(res().CurScene, "Island");
}

TEST_F(ResMgrTest, AFailingSceneLoadKeepsTheLoaderTextAndRecordsNothing) {
    int calls = 0;
    auto done = Run(res().LoadSceneAsync("Nowhere", [&] { ++calls; }));
    Frames(1);
    EXPECT_TRUE(*done);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(
        log_->Contains(LogLevel::Error, "[AssetLoader] scene Nowhere: no asset at address \"Nowhere\""));
    // The loader's error is the whole report; ResMgr adds no line of its own.
    EXPECT_FALSE(AnyResMgrLine());
    // Recording waits for a successful load, so a failed one leaves both the current name and the
    // map empty.
    EXPECT_EQ(res().CurScene, "");
    EXPECT_TRUE(res().SceneInstances().empty());
}

TEST_F(ResMgrTest, IconShowsTheFirstSpriteAndLeavesTheImageOnFailure) {
    // Teaches the loader how to build the "sprite" kind and must come before the first icon load.
    // The factory sets no address, so the addresses checked below are filled in by the loader.
    engine().assets().RegisterKind(
        "sprite", [](const eng::CatalogueEntry&, std::string&) { return std::make_shared<Sprite>(); });
    auto* image = eng::GameObject::Create("Icon")->AddComponent<IconImage>();
    res().LoadIconAsync("sprites", eng::Handle<IconImage>(image));
    EXPECT_EQ(image->sprite, nullptr);
    Frames(1);
    ASSERT_NE(image->sprite, nullptr);
    EXPECT_EQ(image->sprite->address, "Icon_Bar");

    res().LoadIconAsync("Icon_Pool", eng::Handle<IconImage>(image));
    Frames(1);
    EXPECT_EQ(image->sprite->address, "Icon_Pool");

    // A key without sprites leaves the image as it was.
    res().LoadIconAsync("Table", eng::Handle<IconImage>(image));
    Frames(1);
    EXPECT_EQ(image->sprite->address, "Icon_Pool");
    EXPECT_TRUE(log_->Contains(LogLevel::Error, "ResMgr.LoadIconAsync Table has no sprite"));

    // The image may go before the sprite arrives.
    res().LoadIconAsync("Icon_Bar", eng::Handle<IconImage>(image));
    // The load holds a handle, which turns empty when the object goes, so the late sprite must be
    // dropped. There is no assert: the test passes if stepping the frames does not crash.
    eng::Destroy(image->gameObject());
    Frames(2);
}

}  // namespace
