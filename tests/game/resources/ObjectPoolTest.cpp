/*
 * Checks three pools that are reached through static calls on a type: one for plain objects held
 * by smart pointers, one for components below a holder object, and one for UI components below a
 * holder with a canvas. Their state is kept per item type and outlives a single test, so tests
 * that share a type also share its pool. The component pools hang their holder below ResPoolMgr,
 * so the engine and that manager must be up before the first spawn. Destroyed objects go at the
 * end of a frame, which is why some checks step one frame first.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/framework/MonoBase.h"
#include "game/resources/MaterialPool.h"
#include "game/resources/ObjectMonoCanvasPool.h"
#include "game/resources/ObjectMonoPool.h"
#include "game/resources/ObjectPool.h"
#include "game/resources/ResPoolMgr.h"
#include "tests/support/EngineFixture.h"

namespace {

using eng::LogLevel;

// The count stays with the object while it is pooled, so a value of 2 proves that an object was
// reused and not built again.
struct Record : game::IObjectPool {
    int spawns = 0;
    void OnSpawn() override { ++spawns; }
};
// Needs to stay a type that no test spawns: the pool remembers per type whether a spawn has
// happened, and one spawn would make the return below be kept.
struct NeverSpawned : game::IObjectPool {
    void OnSpawn() override {}
};

TEST(ObjectPoolTest, ReusesTheOldestAndTellsEachSpawn) {
    auto a = game::ObjectPool<Record>::Spawn();
    auto b = game::ObjectPool<Record>::Spawn();
    EXPECT_EQ(a->spawns, 1);
    // The moves below empty the smart pointers, so the addresses are noted first and used for
    // comparison.
    Record* rawA = a.get();
    Record* rawB = b.get();
    game::ObjectPool<Record>::Despawn(std::move(a));
    game::ObjectPool<Record>::Despawn(std::move(b));
    // A null return is dropped without being counted: the cache holds 2 afterwards, not 3.
    game::ObjectPool<Record>::Despawn(nullptr);
    EXPECT_EQ(game::ObjectPool<Record>::CachedCount(), 2u);
    auto c = game::ObjectPool<Record>::Spawn();
    EXPECT_EQ(c.get(), rawA);
    EXPECT_EQ(c->spawns, 2);
    // Nobody keeps this result, so the object dies with the temporary at the end of the statement
    // and does not go back to the pool.
    EXPECT_EQ(game::ObjectPool<Record>::Spawn().get(), rawB);
    game::ObjectPool<Record>::Despawn(std::move(c));
    game::ObjectPool<Record>::ClearPool();
    EXPECT_EQ(game::ObjectPool<Record>::CachedCount(), 0u);
    // Material records start without a material.
    EXPECT_EQ(game::ObjectPool<game::MaterialPool>::Spawn()->Material, nullptr);
}

TEST(ObjectPoolTest, AReturnBeforeTheFirstSpawnIsNotKept) {
    game::ObjectPool<NeverSpawned>::Despawn(std::make_unique<NeverSpawned>());
    EXPECT_EQ(game::ObjectPool<NeverSpawned>::CachedCount(), 0u);
}

class Bubble : public game::MonoBase {
    ENG_COMPONENT(Bubble)
public:
    int spawns = 0;
    void OnSpawn() override { ++spawns; }
};

// Has no OnSpawn of its own, so the pool must work with what MonoBase provides.
class Label : public game::MonoBase {
    ENG_COMPONENT(Label)
};

class ComponentPoolTest : public testing_support::EngineTest {
protected:
    // The manager is initialised after the engine has started, because the pool holders become
    // children of its transform.
    void SetUp() override {
        EngineTest::SetUp();
        game::ResPoolMgr::Instance().Init();
    }
};

TEST_F(ComponentPoolTest, ItemsHangBelowOneHolderUnderThePoolManager) {
    using Pool = game::ObjectMonoPool<Bubble>;
    eng::Handle<Bubble> a = Pool::Spawn();
    eng::Transform* root = Pool::root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->gameObject()->name(), "ObjectPool_Bubble");
    EXPECT_EQ(root->parent(), game::ResPoolMgr::Instance().transform());
    EXPECT_EQ(root->localPosition, glm::vec3(0.f));
    EXPECT_EQ(a->gameObject()->name(), "Bubble");
    EXPECT_EQ(a->transform()->parent(), root);
    EXPECT_TRUE(a->gameObject()->activeSelf());
    EXPECT_EQ(a->spawns, 1);

    // Moved away from the holder and off the origin, so that the checks after the return prove
    // both are reset.
    a->transform()->SetParent(nullptr);
    a->transform()->localPosition = {3.f, 3.f, 3.f};
    Pool::Despawn(a);
    // Had the second return been queued, the next two spawns would hand the same item to two
    // users.
    Pool::Despawn(a);
    EXPECT_EQ(log_->Count(LogLevel::Warning, "Despawn Bubble ignored: already in the pool"), 1);
    EXPECT_EQ(Pool::CachedCount(), 1u);
    EXPECT_EQ(a->transform()->parent(), root);
    EXPECT_EQ(a->transform()->localPosition, glm::vec3(0.f));
    EXPECT_FALSE(a->gameObject()->activeSelf());

    EXPECT_EQ(Pool::Spawn(), a);
    EXPECT_EQ(a->spawns, 2);
    EXPECT_TRUE(a->gameObject()->activeSelf());
    // The one cached item went out just above, so this spawn has to build another.
    EXPECT_NE(Pool::Spawn(), a);

    // The holder went: the next spawn builds a new one and skips the lost items.
    Pool::Despawn(a);
    // The returned item lies below the holder and is destroyed with it, while the pool's cache
    // still lists it. The next spawn has to drop that dead entry, which is why the cached count
    // ends at 0.
    eng::Destroy(Pool::root()->gameObject());
    Frames(1);
    EXPECT_EQ(Pool::root(), nullptr);
    eng::Handle<Bubble> fresh = Pool::Spawn();
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->transform()->parent(), Pool::root());
    EXPECT_EQ(Pool::CachedCount(), 0u);

    Pool::ClearPool();
    // ClearPool also takes items still in use: fresh was not returned. The children leave the
    // holder at once, while the handle turns empty after the next frame.
    EXPECT_EQ(Pool::root()->childCount(), 0);
    Frames(1);
    EXPECT_FALSE(fresh);
}

TEST_F(ComponentPoolTest, CanvasPoolKeepsPlacementAndSurvivesSceneLoads) {
    using Pool = game::ObjectMonoCanvasPool<Label>;
    eng::Handle<Label> a = Pool::Spwan();
    eng::RectTransform* root = Pool::root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->gameObject()->name(), "ObjectPool_Label");
    EXPECT_EQ(a->gameObject()->name(), "GameObject");
    EXPECT_NE(dynamic_cast<eng::RectTransform*>(a->transform()), nullptr);
    EXPECT_EQ(a->transform()->parent(), root);

    a->transform()->localPosition = {4.f, 1.f, 0.f};
    Pool::Despawn(a);
    EXPECT_FALSE(a->gameObject()->activeSelf());
    // Unlike ObjectMonoPool, which moves a returned item to the origin, this pool leaves the
    // position alone.
    EXPECT_EQ(a->transform()->localPosition, glm::vec3(4.f, 1.f, 0.f));

    engine().scenes().UnloadAll();
    Frames(1);
    // The holder and its items are not part of the unloaded scenes, so the cached item is still
    // alive and is handed out again.
    EXPECT_TRUE(a);
    EXPECT_EQ(Pool::Spwan(), a);
}

TEST_F(ComponentPoolTest, CanvasPoolHolderCarriesTheCanvasUntilDestroyed) {
    using Pool = game::ObjectMonoCanvasPool<Label>;
    // The canvas comes with the first spawn. The pool is shared with the other test that uses
    // Label, so a canvas from an earlier engine must read as gone here.
    EXPECT_FALSE(Pool::canvas());
    eng::Handle<Label> a = Pool::Spwan();
    eng::GameObject* holder = Pool::root()->gameObject();
    ASSERT_TRUE(Pool::canvas());
    EXPECT_EQ(Pool::canvas()->gameObject(), holder);
    EXPECT_NE(holder->GetComponent<eng::CanvasScaler>(), nullptr);
    // The items draw under it.
    EXPECT_EQ(a->gameObject()->GetComponentInParent<eng::Canvas>(), Pool::canvas().Get());

    Pool::OnDestory();
    // Both canvas and root read as empty straight after the call, without a frame in between.
    EXPECT_FALSE(Pool::canvas());
    EXPECT_EQ(Pool::root(), nullptr);
    // A holder made afresh gets its own canvas.
    Pool::Spwan();
    ASSERT_TRUE(Pool::canvas());
    EXPECT_NE(Pool::canvas()->gameObject(), holder);
}

}  // namespace
