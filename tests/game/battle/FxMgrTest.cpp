/*
 * Exercises FxMgr as the single place that takes numbers, effects, markers, sounds and ghosts from
 * their pools or builds them, and FxHolder as the part that times, moves and returns them. A test
 * sets up its pools, spawns through FxMgr, runs frames at 30 a second and checks with Out that the
 * copy is back after its time. Objects stay valid when they return to a pool and are only made
 * inactive, so tests read them afterwards; ghosts are destroyed and are watched through handles.
 */
#include <gtest/gtest.h>

#include "engine/render/SkinnedMeshRenderer.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <glm/gtx/norm.hpp>

#include "engine/async/Scheduler.h"
#include "engine/audio/AudioSource.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/Impulse.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/battle/FxHolder.h"
#include "game/battle/FxMgr.h"
#include "game/battle/SfxHolder.h"
#include "tests/game/battle/BattleTestSupport.h"

namespace {

using eng::LogLevel;
using game::FxHolder;

class FxMgrTest : public battle_test::BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        cam_ = MakeCamera();
    }
    static game::FxMgr& fx() { return game::FxMgr::Instance(); }
    // Returns the first root object with exactly this name, or null.
    static eng::GameObject* Root(const std::string& name) {
        for (eng::GameObject* r : eng::Engine::Get().scenes().AllRoots())
            if (r->name() == name) return r;
        return nullptr;
    }
    // Finds an active number directly under the HUD. Null means that there is no HUD, that no copy
    // is in use, or that the copy hangs somewhere else, which the test of numbers with their own
    // canvas relies on.
    static eng::GameObject* Showing(const std::string& pool) {
        eng::GameObject* hud = Root("_____HUD_____");
        if (!hud) return nullptr;
        for (const auto& c : hud->children())
            if (c->name() == pool && c->activeSelf()) return c.get();
        return nullptr;
    }
    eng::Camera* cam_ = nullptr;
};

TEST_F(FxMgrTest, ACriticalNumberShowsItsDigitsAsSpritesForHalfASecond) {
    Pools({"DamageTextCritical"});
    const glm::vec3 p(1.f, 1.f, 4.f);
    fx().Spawn_DamageText(p, "123", true);
    eng::GameObject* n = Showing("DamageTextCritical");
    ASSERT_TRUE(n);
    auto* text = n->GetComponentInChildren<eng::Text>();
    std::vector<std::string> sprites;
    // Each digit has to be a sprite run of its own, and the empty plain text below shows that no
    // character was left over as ordinary text.
    for (const auto& run : text->runs())
        if (run.isSprite()) sprites.push_back(run.sprite);
    EXPECT_EQ(sprites, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(text->plainText(), "");
    // Placed where the camera sees a point within 0.5 of p + (0.5, 0.5, 0.5).
    auto* rect = dynamic_cast<eng::RectTransform*>(n->transform());
    ASSERT_TRUE(rect);
    // The exact spawn point is random, so it is checked backwards: the number's place on the
    // screen is turned into a ray from the camera, and along is the point of that ray nearest to
    // the centre. If the chosen point lay within 0.5 of the centre, the ray through it must pass
    // at least that close. The projection needs a direction of unit length.
    const eng::Ray ray = cam_->ScreenPointToRay(rect->anchoredPosition());
    const glm::vec3 centre = p + glm::vec3(0.5f);
    const glm::vec3 along = ray.origin + ray.direction * glm::dot(centre - ray.origin, ray.direction);
    EXPECT_LE(glm::distance(along, centre), 0.5f + 1e-3f);

    // The decoration springs out, the digits fade in and, after 0.4 s, out again.
    eng::Transform* content = text->transform()->parent();
    EXPECT_EQ(dynamic_cast<eng::RectTransform*>(content)->anchoredPosition(), glm::vec2(20.f, -20.f));
    EXPECT_EQ(text->color.a, 0.f);
    // Four frames are 0.13 s, enough for the offset of (20, -20) to spring back to zero and for
    // the digits to become opaque.
    Frames(4);
    EXPECT_EQ(dynamic_cast<eng::RectTransform*>(content)->anchoredPosition(), glm::vec2(0.f));
    EXPECT_EQ(content->GetChild(1)->localScale, glm::vec3(1.f));
    EXPECT_FLOAT_EQ(text->color.a, 1.f);
    Frames(9);  // 0.43 s
    EXPECT_TRUE(n->activeSelf());
    Frames(5);  // 0.6 s
    EXPECT_FALSE(n->activeSelf());
    EXPECT_EQ(Out("DamageTextCritical"), 0u);
    // The number is already back in its pool and inactive, but not destroyed, so the final alpha
    // of its decoration can still be read.
    EXPECT_FLOAT_EQ(content->GetChild(1)->GetComponent<eng::Image>()->color.a, 0.f);
}

TEST_F(FxMgrTest, TheHudIsMadeOnceAndNumbersOfTheirOwnCanvasStayOutOfIt) {
    eng::Canvas* hud = fx().TryCreateHudLayer();
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->gameObject()->name(), "_____HUD_____");
    EXPECT_EQ(hud->sortingOrder, -1);
    EXPECT_EQ(hud->renderMode, eng::Canvas::RenderMode::ScreenSpaceOverlay);
    // A second call must hand back the same canvas, since any number may ask for the HUD first.
    EXPECT_EQ(fx().TryCreateHudLayer(), hud);

    Pools({"CanvasDamageTextNormal"});
    fx().Spawn_DamageTextSingleCanvas({0.f, 1.f, 4.f}, "8");
    // Out proves that the number was taken and Showing that it is not under the HUD; neither check
    // would be enough alone.
    ASSERT_EQ(Out("CanvasDamageTextNormal"), 1u);
    EXPECT_FALSE(Showing("CanvasDamageTextNormal"));
    EXPECT_TRUE(FramesUntil([] { return Out("CanvasDamageTextNormal") == 0; }, 30));
}

TEST_F(FxMgrTest, AHitEffectPlaysAndReturnsEveryTimeItIsTaken) {
    // With a single copy in the pool the second use must get the same holder, so state left over
    // from the first use would show.
    Pools({"Fx_Hero_1001_ATK_Hit"}, 1);
    FxHolder* first = fx().Spawn_SkillMissleHit("Fx_Hero_1001_ATK_Hit");
    for (int use = 0; use < 2; ++use) {
        SCOPED_TRACE(use);
        FxHolder* h = use == 0 ? first : fx().Spawn_SkillMissleHit("Fx_Hero_1001_ATK_Hit");
        ASSERT_EQ(h, first) << "the one copy of the pool";
        EXPECT_EQ(h->fxState, FxHolder::FX_STATE::playing);
        EXPECT_TRUE(h->CheckPlaying());
        EXPECT_FLOAT_EQ(h->Duration, 2.f);
        // 55 frames are 1.83 s, just inside the duration of 2 s. The wait after it allows one more
        // second for the return.
        Frames(55);
        EXPECT_EQ(Out("Fx_Hero_1001_ATK_Hit"), 1u) << "still within its two seconds";
        ASSERT_TRUE(FramesUntil([] { return Out("Fx_Hero_1001_ATK_Hit") == 0; }, 30));
        EXPECT_EQ(h->fxState, FxHolder::FX_STATE::recyced);
        EXPECT_FALSE(h->gameObject()->activeSelf());
    }
    // Gives a late second return time to happen; it would log the warning checked next.
    Frames(30);
    EXPECT_FALSE(
        log_->Contains(LogLevel::Warning, "Despawn Fx_Hero_1001_ATK_Hit ignored: already in the pool"));
}

TEST_F(FxMgrTest, HoldersFollowTheirTarget) {
    Pools({"Fx_Buff_2004_Acid"});
    eng::GameObject* target = eng::GameObject::Create("Target");
    // No follow speed is set on this holder, so it sits exactly on its target. The other one gets
    // a speed and travels towards it.
    FxHolder* stick = fx().Spawn_Fx("Fx_Buff_2004_Acid", 5.f);
    stick->FollowTarget = target->transform();
    FxHolder* chase = fx().Spawn_Fx("Fx_Buff_2004_Acid", 5.f);
    chase->transform()->SetPosition({0.f, 0.f, -3.f});
    chase->FollowTarget = target->transform();
    // The target moves 0.05 a frame, or 1.5 units a second, so a chaser with speed 3 starting 3
    // units away catches up after about 1.3 s, well within the 60 frames.
    chase->FollowSpeed = 3.f;
    int lockOns = 0;
    chase->OnLockOnHandler = [&lockOns, target](const glm::vec3& at) {
        ++lockOns;
        // The squared distance of 0.04 means that the lock-on comes within 0.2 units of the
        // target.
        EXPECT_LT(glm::distance2(at, target->transform()->position()), 0.04f);
    };
    for (int i = 0; i < 60; ++i) {
        // The target moves before the frame runs, so the holder is compared with the place it
        // could see during that frame.
        target->transform()->SetPosition({0.05f * static_cast<float>(i), 0.f, 0.f});
        Frames(1);
        EXPECT_EQ(stick->transform()->position(), target->transform()->position()) << i;
        // Never past the target: the distance to it only shrinks or stays.
        EXPECT_LE(chase->transform()->position().z, 0.f);
    }
    // The chaser stays with its target for the rest of the run, yet the lock-on is reported only
    // once.
    EXPECT_EQ(lockOns, 1);
}

TEST_F(FxMgrTest, WarningMarkersStayOrFollow) {
    Pools({"Fx_Warning_Arrow"});
    eng::GameObject* target = eng::GameObject::Create("Target");
    target->transform()->SetPosition({2.f, 0.f, 3.f});
    // Row 3002 marks a spot: the position is taken once and no target is kept. Row 3004 below
    // keeps the target and has no end of its own.
    FxHolder* fixed = fx().Spawn_ArrowWarning(3002, target->transform());
    ASSERT_TRUE(fixed);
    EXPECT_EQ(fixed->transform()->position(), glm::vec3(2.f, 0.f, 3.f));
    EXPECT_FLOAT_EQ(fixed->Duration, 1.2f);
    EXPECT_FALSE(fixed->FollowTarget);
    FxHolder* follow = fx().Spawn_ArrowWarning(3004, target->transform());
    ASSERT_TRUE(follow);
    EXPECT_EQ(follow->FollowTarget.Get(), target->transform());
    EXPECT_FLOAT_EQ(follow->FollowSpeed, 5.f);
    EXPECT_TRUE(std::isinf(follow->Duration));
    target->transform()->SetPosition({2.f, 0.f, 5.f});
    // The fixed marker goes back to its pool as soon as its time is up.
    Frames(35);
    EXPECT_TRUE(fixed->gameObject()->activeSelf());
    Frames(4);
    EXPECT_FALSE(fixed->gameObject()->activeSelf());
    EXPECT_TRUE(follow->gameObject()->activeSelf());
    EXPECT_NEAR(follow->transform()->position().z, 5.f, 1e-4f);
}

TEST_F(FxMgrTest, TheAttackShakeNeedsTheVibrationSetting) {
    Pools({"Fx_GiantAttackShaker"}, 1);
    engine().prefs().SetInt("VIBRATE", 0);
    fx().Spawn_Shaker_NormalAttack({1.f, 0.f, 2.f});
    EXPECT_EQ(Out("Fx_GiantAttackShaker"), 0u);
    EXPECT_EQ(fx().vibrationCount(), 0);
    // With the setting off, not even the camera parts of the shake may be created; they are made
    // at the first shake that is allowed.
    EXPECT_TRUE(eng::VirtualCamera::allVirtualCameras().empty());
    EXPECT_FALSE(cam_->GetComponent<eng::CameraBrain>());

    engine().prefs().DeleteKey("VIBRATE");  // absent means on
    fx().Spawn_Shaker_NormalAttack({1.f, 0.f, 2.f});
    EXPECT_EQ(fx().vibrationCount(), 1);
    const auto vcams = eng::VirtualCamera::allVirtualCameras();
    ASSERT_EQ(vcams.size(), 1u);
    // The virtual camera takes over the place and field of view of the real one, so the picture
    // does not jump when it starts to drive the view.
    EXPECT_EQ(vcams[0]->transform()->position(), cam_->transform()->position());
    EXPECT_FLOAT_EQ(vcams[0]->lens.fieldOfView, cam_->fieldOfView);
    EXPECT_TRUE(vcams[0]->GetComponent<eng::ImpulseListener>());
    EXPECT_TRUE(cam_->GetComponent<eng::CameraBrain>());
    ASSERT_EQ(Out("Fx_GiantAttackShaker"), 1u);
    EXPECT_GE(eng::ImpulseManager::Get().activeCount(), 1u);
    // 85 frames are 2.83 s and 95 are 3.17 s, one on each side of the 3 s after which the shaker
    // returns.
    Frames(85);
    EXPECT_EQ(Out("Fx_GiantAttackShaker"), 1u);
    Frames(10);
    EXPECT_EQ(Out("Fx_GiantAttackShaker"), 0u) << "back three seconds later";

    fx().Spawn_Shaker_NormalAttack({0.f, 0.f, 0.f});
    EXPECT_EQ(eng::VirtualCamera::allVirtualCameras().size(), 1u) << "the shake camera is kept";
}

TEST_F(FxMgrTest, AttackSoundsByActionName) {
    fx().LoadResAsync_AttackSfx();
    // The sound cache and the pool's template become ready separately, so both are awaited;
    // spawning earlier could find no template to copy.
    ASSERT_TRUE(FramesUntil([] { return fx().playerSoundCache().size() == 4; }, 10));
    ASSERT_TRUE(FramesUntil(
        [] { return Pool("PlayerAtkSoundShoter") && Pool("PlayerAtkSoundShoter")->hasTemplate(); }, 5));
    fx().Spawn_PlayerAtkSfx("Attack01");
    ASSERT_EQ(Out("PlayerAtkSoundShoter"), 1u);
    // Back in its pool when the sound has played (under a fifth of a second).
    EXPECT_TRUE(FramesUntil([] { return Out("PlayerAtkSoundShoter") == 0; }, 12));
    fx().Spawn_PlayerAtkSfx("Nope");
    EXPECT_TRUE(log_->Contains(LogLevel::Error, "animName Nope Cant Found"));
    // An unknown action name must fail before a holder is taken, or that holder would be left out
    // of its pool.
    EXPECT_EQ(Out("PlayerAtkSoundShoter"), 0u);
}

TEST_F(FxMgrTest, RandomSkillsOnOffer) {
    // A fixed seed makes the 60 draws, and so the final check, the same in each run.
    eng::Random::Seed(7);
    const std::set<int> candidates = {2025, 2014, 2004, 1004, 2011, 2001};
    bool acidTwice = false;
    for (int i = 0; i < 60; ++i) {
        const auto offer = fx().GetRandomSkill();
        ASSERT_EQ(offer.size(), 3u);
        int acid = 0;
        for (const auto& s : offer) {
            EXPECT_TRUE(candidates.count(s.Id)) << s.Id;
            acid += s.Id == 2004;
        }
        // Two equal ids in one offer are correct here. Entries are drawn by their place on the
        // list, so the two places holding 2004 can both come up, and over 60 draws at least one
        // offer must show that.
        acidTwice |= acid == 2;
    }
    EXPECT_TRUE(acidTwice) << "2004 is on the list twice";
}

TEST_F(FxMgrTest, FinishingBlowGhosts) {
    // Loading runs on without being awaited, so the test polls the loaded flag; ghosts need the
    // loaded resources.
    eng::StartDetached(fx().LoadResAsync_CoupDeGrace());
    ASSERT_TRUE(FramesUntil([] { return fx().coupDeGraceLoaded(); }, 10));
    Frames(5);
    game::CombatBase* foe = Unit("Foe", {2.f, 0.f, 4.f}, 180.f);
    // Sums the vertices of box, sphere and cylinder, because the merged ghost must hold exactly
    // all of them.
    std::size_t vertices = 0;
    for (auto prim : {eng::PrimitiveType::Box, eng::PrimitiveType::Sphere}) {
        eng::GameObject* part = eng::GameObject::Create("Part", foe->transform());
        auto* mf = part->AddComponent<eng::MeshFilter>();
        mf->sharedMesh = eng::Mesh::SharedPrimitive(prim);
        part->AddComponent<eng::MeshRenderer>();
        vertices += mf->sharedMesh->vertexCount();
    }
    // A skinned part counts too, where its root bone puts it.
    eng::GameObject* body = eng::GameObject::Create("Body", foe->transform());
    auto* skin = body->AddComponent<eng::SkinnedMeshRenderer>();
    skin->sharedMesh = eng::Mesh::SharedPrimitive(eng::PrimitiveType::Cylinder);
    vertices += skin->sharedMesh->vertexCount();
    fx().Spawn_CoupDeGrace(foe->gameObject());
    eng::GameObject* ghost = Root("CoupDeGrace");
    ASSERT_TRUE(ghost);
    EXPECT_EQ(ghost->GetComponent<eng::MeshFilter>()->sharedMesh->vertexCount(), vertices);
    EXPECT_EQ(ghost->transform()->position(), glm::vec3(0.f)) << "the merged vertices are in world space";
    const glm::vec3 firstVertex = ghost->GetComponent<eng::MeshFilter>()->sharedMesh->vertices[0];
    // The foe stands about 4.47 units from the origin, the root of 2² + 4². A first vertex more
    // than 1 away shows that the foe's placement went into the mesh.
    EXPECT_GT(glm::length(firstVertex - glm::vec3(0.f)), 1.f);

    fx().Spawn_CoupDeGrace_Sampled(foe->gameObject());
    eng::GameObject* copy = Root("Ghost_Hero");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->transform()->position(), glm::vec3(2.f, 0.f, 4.f));
    // Both ghosts are destroyed later, which would leave the raw pointers dangling. A handle turns
    // false instead, and that is what the last checks read.
    const eng::Handle<eng::GameObject> g1(ghost), g2(copy);
    Frames(50);  // 1.67 s: both have moved away
    // The ghosts drift 1.2 units in opposite directions: the merged one towards negative z, and
    // the copy towards positive z because it keeps the foe's turn of 180 degrees.
    EXPECT_NEAR(g1->transform()->position().z, -1.2f, 1e-3f);
    EXPECT_NEAR(g2->transform()->position().z, 4.f + 1.2f, 1e-3f) << "backwards along its own facing";
    EXPECT_FLOAT_EQ(g1->GetComponent<eng::MeshRenderer>()->sharedMaterial()->GetFloat("_FinalAlpha"), 0.f);
    Frames(15);  // 2.17 s: the fade ended at 1 s, plus 1 s; the copy's 2 s are up
    EXPECT_FALSE(g1);
    EXPECT_FALSE(g2);
}

}  // namespace
