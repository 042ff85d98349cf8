/*
 * Checks the pools that ResPoolMgr keeps by prefab address. Each address has one pool object below
 * the manager, idle copies wait inactive beneath it, and a returned object finds its pool through
 * its own name. The template arrives a frame after InitPool, so the tests step a frame before they
 * expect copies. Destruction also takes effect at the end of a frame, and handles are used to see
 * afterwards whether an object is gone.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/assets/AssetLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/resources/ResPoolMgr.h"
#include "game/resources/SceneObjectPool.h"
#include "tests/support/EngineFixture.h"

namespace {

using eng::LogLevel;
using GoHandle = eng::Handle<eng::GameObject>;

class ResPoolMgrTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        StartEngine(Fixtures() + "/resources");
        mgr().Init();
    }
    static game::ResPoolMgr& mgr() { return game::ResPoolMgr::Instance(); }
    // A failed EXPECT does not stop the function, and the handle is dereferenced next, so the pool
    // must exist. ASSERT is no option here, since it needs a function returning void.
    static game::SceneObjectPool& pool(const std::string& name) {
        auto p = mgr().FindPool(name);
        EXPECT_TRUE(p) << name;
        return *p;
    }
    // Takes a snapshot of handles. They can still be asked after the objects are destroyed, and
    // the list stays valid while the children it came from are removed.
    static std::vector<GoHandle> Children(eng::Transform* t) {
        std::vector<GoHandle> out;
        for (int i = 0; i < t->childCount(); ++i) out.emplace_back(t->GetChild(i)->gameObject());
        return out;
    }
    // A failing ASSERT leaves this helper but not the calling test.
    static void ExpectIdleBelow(const GoHandle& go, eng::Transform* root) {
        ASSERT_TRUE(go);
        EXPECT_EQ(go->transform()->parent(), root);
        EXPECT_FALSE(go->activeSelf());
        EXPECT_EQ(go->transform()->localPosition, glm::vec3(0.f));
        // glm takes w first, so this is the identity rotation.
        EXPECT_EQ(go->transform()->localRotation, glm::quat(1.f, 0.f, 0.f, 0.f));
        // The template is authored at scale 2, and every copy keeps it.
        EXPECT_EQ(go->transform()->localScale, glm::vec3(2.f));
    }
};

TEST_F(ResPoolMgrTest, PreloadsWhenTheTemplateArrivesThenGrowsOnDemand) {
    mgr().InitPool("Fx_Money", 5);
    EXPECT_TRUE(log_->Contains(LogLevel::Info, "InitPool:Fx_Money"));
    // The template is not here yet: nothing to hand out.
    EXPECT_FALSE(mgr().Spawn("Fx_Money"));
    EXPECT_TRUE(log_->Contains(LogLevel::Error, "SpawnFx_Money error val == null"));

    Frames(1);
    game::SceneObjectPool& p = pool("Fx_Money");
    EXPECT_EQ(p.gameObject()->name(), "Pool_Fx_Money");
    EXPECT_EQ(p.transform()->parent(), mgr().transform());
    const auto preloaded = Children(p.transform());
    ASSERT_EQ(preloaded.size(), 5u);
    for (const auto& go : preloaded) {
        EXPECT_EQ(go->name(), "Fx_Money");
        ExpectIdleBelow(go, p.transform());
        // The copies sit at local zero, so the depth comes from the pool object itself: idle
        // copies are parked far below the world.
        EXPECT_FLOAT_EQ(go->transform()->position().y, -10000.f);
        EXPECT_NE(go->transform()->Find("Coin"), nullptr);
    }

    std::vector<GoHandle> out;
    // One more than was preloaded: the first five come from the pool, oldest first, and the sixth
    // is built from the template.
    for (int i = 0; i < 6; ++i) out.push_back(mgr().Spawn("Fx_Money"));
    std::set<eng::GameObject*> distinct;
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(out[i]) << i;
        EXPECT_EQ(out[i]->name(), "Fx_Money");
        // Spawn does not activate a copy; the user shows it when it is placed.
        EXPECT_FALSE(out[i]->activeSelf());
        distinct.insert(out[i].Get());
    }
    EXPECT_EQ(distinct.size(), 6u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(out[i], preloaded[i]) << "oldest first";
    EXPECT_EQ(out[5]->transform()->parent(), nullptr);  // made on demand, at the top level
    EXPECT_EQ(p.OutCount(), 6u);

    // Users move and show their copies; returning puts each back below the pool as it was.
    for (auto& go : out) {
        go->transform()->SetParent(nullptr);
        go->SetActive(true);
        go->transform()->localPosition = {4.f, 5.f, 6.f};
        // A scale other than the template's 2, so the check after the return proves that it is
        // restored and not merely untouched.
        go->transform()->localScale = {3.f, 3.f, 3.f};
    }
    for (auto& go : out) mgr().Despawn(go);
    EXPECT_EQ(p.IdleCount(), 6u);
    EXPECT_EQ(p.OutCount(), 0u);
    for (auto& go : out) ExpectIdleBelow(go, p.transform());
    // The copies were returned in the order 0 to 5, so the one waiting longest is the first.
    EXPECT_EQ(mgr().Spawn("Fx_Money"), out[0]);
}

TEST_F(ResPoolMgrTest, RepeatedInitPoolPreloadsAgainAndWarns) {
    mgr().InitPool("Fx_Money", 2);
    mgr().InitPool("Fx_Money", 3);
    EXPECT_EQ(log_->Count(LogLevel::Info, "InitPool:Fx_Money"), 2);
    EXPECT_EQ(log_->Count(LogLevel::Warning, "InitPool:Fx_Money has Inited"), 1);
    EXPECT_EQ(mgr().PoolCount(), 1u);
    Frames(1);
    // The requests add up, 2 + 3 = 5, in one shared pool: the warning does not cancel the second
    // preload.
    EXPECT_EQ(pool("Fx_Money").IdleCount(), 5u);
}

TEST_F(ResPoolMgrTest, UnknownAddressesMakeTheirPoolOnUse) {
    mgr().InitPool("Fx_Money", 1);
    Frames(1);
    // Spawn of an address nobody prepared: a pool of 4 is made and fills a frame later.
    EXPECT_FALSE(mgr().Spawn("HudText"));
    // The number is the count of pools before the new one is added: 1 here with Fx_Money alone, 2
    // further down once HudText has joined it.
    EXPECT_TRUE(log_->Contains(LogLevel::Warning, "_pools 1 HudText cannot be found"));
    EXPECT_TRUE(log_->Contains(LogLevel::Error, "SpawnHudText error val == null"));
    Frames(1);
    EXPECT_EQ(pool("HudText").IdleCount(), 4u);
    EXPECT_EQ(pool("HudText").capacity(), 4);
    EXPECT_TRUE(mgr().Spawn("HudText"));

    // A copy whose user renamed it ends in a new pool of the new name.
    GoHandle coin = mgr().Spawn("Fx_Money");
    // Despawn looks for the pool by the object's present name, so renaming a copy cuts it off from
    // the pool it came from.
    coin->SetName("Renamed");
    log_->Clear();
    mgr().Despawn(coin);
    EXPECT_TRUE(log_->Contains(LogLevel::Warning, "_pools 2 Renamed cannot be found"));
    ExpectIdleBelow(coin, pool("Renamed").transform());
    // The pool had a single copy, and that one now belongs to Renamed.
    EXPECT_EQ(pool("Fx_Money").IdleCount(), 0u);
    Frames(1);  // the template load for the new name fails
    EXPECT_TRUE(log_->Contains(LogLevel::Warning, "[AssetLoader] no asset under key \"Renamed\""));
    EXPECT_EQ(mgr().Spawn("Renamed"), coin);
    // With no template behind the name, the pool can hand out just what was returned to it: the
    // one copy went out above, and now there is nothing to build from.
    EXPECT_FALSE(mgr().Spawn("Renamed"));
    EXPECT_TRUE(log_->Contains(LogLevel::Error, "SpawnRenamed error val == null"));
}

TEST_F(ResPoolMgrTest, ASecondReturnOfTheSameObjectIsIgnored) {
    for (bool stay : {false, true}) {
        SCOPED_TRACE(stay ? "DespawnByStay" : "Despawn");
        // Both passes share one engine and one log, so a different pool for each keeps the counts
        // of 1 valid in the second pass.
        const std::string name = stay ? "HudText" : "Fx_Money";
        mgr().InitPool(name, 1);
        Frames(1);
        GoHandle a = mgr().Spawn(name);
        ASSERT_TRUE(a);
        a->transform()->SetParent(nullptr);
        a->transform()->localPosition = {7.f, 0.f, 0.f};
        // Returned twice in a row; the second call must warn and leave the queue alone.
        for (int i = 0; i < 2; ++i) stay ? mgr().DespawnByStay(a) : mgr().Despawn(a);
        EXPECT_EQ(log_->Count(LogLevel::Warning, "Despawn " + name + " ignored: already in the pool"), 1);
        EXPECT_EQ(pool(name).IdleCount(), 1u);
        EXPECT_FALSE(a->activeSelf());
        if (stay) {
            EXPECT_EQ(a->transform()->localPosition, glm::vec3(7.f, 0.f, 0.f));  // left where it was
        }
        EXPECT_EQ(mgr().Spawn(name), a);
        GoHandle b = mgr().Spawn(name);
        ASSERT_TRUE(b);
        // Had the object been queued twice, both spawns would return it. Instead the pool is empty
        // after the first, and the second gets a new copy from the template.
        EXPECT_NE(b, a);
    }
}

TEST_F(ResPoolMgrTest, DespawnAllDestroysCopiesOutAndIdleAndTheTemplateStays) {
    for (bool viaDispose : {false, true}) {
        SCOPED_TRACE(viaDispose ? "Dispose" : "DespawnAll");
        mgr().InitPool("Fx_Money", 2);
        mgr().InitPool("HudText", 1);
        Frames(1);
        GoHandle out = mgr().Spawn("Fx_Money");
        out->transform()->SetParent(nullptr);
        out->SetActive(true);
        GoHandle stayed = mgr().Spawn("Fx_Money");
        // This copy goes back through the path that leaves it in place, so clearing must also find
        // copies returned that way.
        mgr().DespawnByStay(stayed);
        const auto idle = Children(pool("Fx_Money").transform());
        const auto idleText = Children(pool("HudText").transform());
        // Of the two preloaded copies, one was moved to the top level, so the child left is the
        // one just returned.
        ASSERT_EQ(idle.size(), 1u);

        viaDispose ? mgr().Dispose() : mgr().DespawnAll();
        // The children are detached at once, but the handles turn empty only after the frame
        // below.
        EXPECT_EQ(pool("Fx_Money").transform()->childCount(), 0);
        Frames(1);
        EXPECT_FALSE(out);
        EXPECT_FALSE(stayed);
        EXPECT_FALSE(idle[0]);
        EXPECT_FALSE(idleText[0]);
        // The pools and the registry stay; new copies come from the loaded template.
        EXPECT_EQ(mgr().PoolCount(), 2u);
        EXPECT_TRUE(mgr().Spawn("Fx_Money"));
        EXPECT_TRUE(pool("Fx_Money").hasTemplate());
        // Removes the copy spawned above, so the second pass again starts from empty pools and its
        // preload of 2 gives exactly two copies.
        mgr().DespawnAll();
        Frames(1);
    }
}

TEST_F(ResPoolMgrTest, PoolsSurviveSceneLoadsAndCanBeRebuiltAfterBattle) {
    mgr().InitPool("Fx_Money", 2);
    Frames(1);
    const auto idle = Children(pool("Fx_Money").transform());
    std::string error;
    // Single mode replaces the scenes that are loaded, so copies belonging to one of them would be
    // lost here.
    ASSERT_NE(engine().assets().LoadSceneNow("Island", eng::LoadSceneMode::Single, error), nullptr) << error;
    Frames(1);
    EXPECT_TRUE(idle[0] && idle[1]);
    EXPECT_EQ(pool("Fx_Money").IdleCount(), 2u);

    // Leaving a battle: every copy goes, then every pool object, then the registry.
    mgr().Dispose();
    // Children returns a copy of the list, so destroying pool objects does not disturb the loop.
    for (const auto& child : Children(mgr().transform())) eng::Destroy(child.Get());
    // Empties the registry once the pool objects are on their way out, so the InitPool below
    // builds a new pool instead of finding an entry for a destroyed one.
    mgr().ClearPools();
    Frames(1);
    EXPECT_EQ(mgr().transform()->childCount(), 0);
    mgr().InitPool("Fx_Money", 1);
    Frames(1);
    EXPECT_EQ(pool("Fx_Money").IdleCount(), 1u);
    EXPECT_TRUE(mgr().Spawn("Fx_Money"));
}

TEST_F(ResPoolMgrTest, AbsentOrDestroyedObjectsAreNotReturned) {
    mgr().InitPool("Fx_Money", 1);
    Frames(1);
    GoHandle go = mgr().Spawn("Fx_Money");
    eng::Destroy(go.Get());  // pending: gone at the end of the frame
    // Tried in three states: destruction pending, an empty handle, and already destroyed. Queuing
    // the pending one would leave a dead entry for a later spawn.
    mgr().Despawn(go);
    mgr().Despawn(GoHandle());
    Frames(1);
    mgr().Despawn(go);
    EXPECT_EQ(pool("Fx_Money").IdleCount(), 0u);
    // No extra pool either: an object that is gone must not lead to a pool being made for it, as
    // happens for an unknown name.
    EXPECT_EQ(mgr().PoolCount(), 1u);
}

}  // namespace
