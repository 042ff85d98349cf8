/*
 * Checks the two ways in which a SkillMissle finds its hits, and how missiles and enchantments end
 * and return to their pools. With the wave flag, Init works out from distance and speed who will
 * be hit and when; without it, the missile keeps its receivers and hits those it touches on the
 * way. The fixture's Fire helper sets up a missile, starts it and records each hit with its time,
 * so tests compare order and timing. The pool tests go through FxMgr instead, because only spawned
 * objects have a pool to return to.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/battle/BattleConfig.h"
#include "game/battle/CombatBase.h"
#include "game/battle/FxMgr.h"
#include "game/battle/SkillEnchantment.h"
#include "game/battle/SkillMissle.h"
#include "game/config/MissileInfo.h"
#include "tests/game/battle/BattleTestSupport.h"

namespace {

using eng::LogLevel;
using game::CombatBase;
using game::SkillMissle;

// One recorded hit: the name of the unit and the seconds since the missile was started.
struct Hit {
    std::string who;
    double at;
};

class MissileTest : public battle_test::BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        Pools({"Fx_Hit_TideWave", "Fx_Hit_Arrow", "Fx_Missile_TideWave", "Fx_Missile_Shockwave",
               "Fx_Skill_2025_FistOfHeaven"});
    }
    // A missile of the row on an object of its own, fired from the caster's place and facing.
    SkillMissle* Fire(int row, CombatBase* from, const game::SkillCaster::Receivers& targets, bool wave,
                      int maxClear = 99) {
        eng::GameObject* go = eng::GameObject::Create("Missile");
        auto* m = go->AddComponent<SkillMissle>();
        // The row is copied into the missile. The result of Find is used without a check, so the
        // row must exist in the config.
        m->ConfigInfo = *game::BattleConfig::Find<game::MissileInfo>(row);
        // Place and facing are set before Init, since reach and direction of the flight are
        // measured from them.
        go->transform()->SetPosition(from->transform()->position());
        go->transform()->SetRotation(from->transform()->rotation());
        m->Init(from, targets, wave, maxClear);
        const double start = eng::Time::time();
        // The handler is attached after Init, which works because hits come only in later frames.
        // It writes to the fixture's list, so several missiles in one test would share it.
        m->OnHitHandler = [this, start](game::ISkillCaster*, game::ISkillReceiver* r) {
            hits_.push_back({r->SelfThis()->name(), eng::Time::time() - start});
        };
        return m;
    }
    std::vector<std::string> Who() const {
        std::vector<std::string> out;
        for (const auto& h : hits_) out.push_back(h.who);
        return out;
    }
    std::vector<Hit> hits_;
};

TEST_F(MissileTest, AWaveReachesUnitsAsItsFrontWouldOnlyWithinItsReach) {
    // Speed 10, 1 s of flight: a reach of 10 units.
    CombatBase* caster = Unit("Caster", {0.f, 0.f, 0.f});
    CombatBase* five = Unit("Five", {0.f, 0.f, 5.f});
    CombatBase* twelve = Unit("Twelve", {0.f, 0.f, 12.f});
    CombatBase* behind = Unit("Behind", {0.f, 0.f, -3.f});
    SkillMissle* m = Fire(3001, caster, Refs({five, twelve, behind}), true);
    ASSERT_TRUE(m->causalityWeapon);
    // Only Five is entered: Twelve lies beyond the 10 units of reach, and Behind is on the far
    // side of the caster. The choice is already made in Init, before any frame runs.
    EXPECT_EQ(m->causalityWeapon->keyValuePairs.size(), 1u);
    EXPECT_FALSE(m->_recivers) << "a wave flight hits only through the wave";
    // 60 frames are 2 s, twice the flight time, so a late hit on one of the others would be seen.
    Frames(60);
    ASSERT_EQ(Who(), std::vector<std::string>{"Five"});
    // 5 ÷ 10 − 0.1 = 0.4 s, seen in the frames just after it.
    EXPECT_GE(hits_[0].at, 0.4);
    EXPECT_LT(hits_[0].at, 0.4 + 3.0 / 30.0);
    EXPECT_EQ(Out("Fx_Hit_TideWave"), 1u) << "the row's hit effect";
}

TEST_F(MissileTest, AWaveHitsNoMoreThanItsLimitTheNearestFirst) {
    CombatBase* caster = Unit("Caster", {0.f, 0.f, 0.f});
    CombatBase* a = Unit("A", {0.f, 0.f, 6.f});
    CombatBase* b = Unit("B", {0.f, 0.f, 2.f});
    CombatBase* c = Unit("C", {0.f, 0.f, 4.f});
    // The receivers are passed in the order 6, 2, 4 units away with a limit of 2. The hits on B
    // and C show that they are sorted by distance before the limit is applied; otherwise A would
    // take one of the two places.
    Fire(3003, caster, Refs({a, b, c}), true, 2);
    Frames(40);
    EXPECT_EQ(Who(), (std::vector<std::string>{"B", "C"}));
}

TEST_F(MissileTest, TouchingHitsOneUnitPerFrameAndEachOnce) {
    CombatBase* caster = Unit("Caster", {0.f, 0.f, 0.f});
    CombatBase* a = Unit("A", {0.f, 0.f, 3.f});
    CombatBase* b = Unit("B", {0.1f, 0.f, 3.f});
    // Both units are touched at the same moment, and B is hit first although it stands a little
    // farther away, as it comes first in the list. With one hit a frame, the second follows one
    // frame later.
    SkillMissle* m = Fire(3003, caster, Refs({b, a}), false);
    EXPECT_EQ(m->HitCount, 99) << "a row with Time 0 hits up to 99 units";
    Frames(30);
    ASSERT_EQ(Who(), (std::vector<std::string>{"B", "A"}));
    EXPECT_NEAR(hits_[1].at - hits_[0].at, 1.0 / 30.0, 1e-6) << "the second one the next frame";
    // 99 less two hits. The missile overlaps the units for several frames, so a lower count would
    // mean that one was hit again.
    EXPECT_EQ(m->HitCount, 97);
}

TEST_F(MissileTest, AMissileStopsWhenItsHitsAreUsedUp) {
    CombatBase* caster = Unit("Caster", {0.f, 0.f, 0.f});
    CombatBase* a = Unit("A", {0.f, 0.f, 2.f});
    CombatBase* b = Unit("B", {0.f, 0.f, 4.f});
    // B stands farther along the same path and would be touched next, so its absence shows that
    // the missile stopped after its single hit.
    SkillMissle* m = Fire(3002, caster, Refs({a, b}), false);  // one hit
    Frames(30);
    EXPECT_EQ(Who(), std::vector<std::string>{"A"});
    EXPECT_NE(m->state, SkillMissle::MISSLE_STATE::playing);
}

TEST_F(MissileTest, PooledMissilesGoBackExactlyOnce) {
    CombatBase* caster = Unit("Caster", {0.f, 0.f, 0.f});
    CombatBase* a = Unit("A", {0.f, 0.f, 3.f});
    for (bool immediate : {true, false}) {
        SCOPED_TRACE(immediate);
        const std::string pool = immediate ? "Fx_Missile_TideWave" : "Fx_Missile_Shockwave";
        SkillMissle* m = game::FxMgr::Instance().Spawn_SkillMissle(immediate ? 3001 : 3003);
        ASSERT_TRUE(m);
        m->Init(caster, Refs({a}), true, 99);
        m->isDispearImmeidate = immediate;
        int returns = 0;
        // The pool's own return call is wrapped, not replaced: the count goes up and the missile
        // still goes back. Setting only a counter would leave it out of the pool for good.
        auto back = m->OnDeSpawn;
        m->OnDeSpawn = [&returns, back] {
            ++returns;
            back();
        };
        EXPECT_EQ(Out(pool), 1u);
        ASSERT_TRUE(FramesUntil([&returns] { return returns > 0; }, 120));
        // A missile that does not vanish at once must have all its parts stopped before it
        // returns; for the immediate kind there is nothing to wait for.
        const bool fadedFirst = m->allStoped || immediate;
        EXPECT_TRUE(fadedFirst);
        // One more second in which a second return would raise the count.
        Frames(30);
        EXPECT_EQ(returns, 1);
        EXPECT_EQ(Out(pool), 0u);
        EXPECT_FALSE(m->gameObject()->activeSelf());
    }
    EXPECT_FALSE(
        log_->Contains(LogLevel::Warning, "Despawn Fx_Missile_TideWave ignored: already in the pool"));
}

TEST_F(MissileTest, ALaterPlainFlightCarriesNoWaveFromBefore) {
    CombatBase* caster = Unit("Caster", {0.f, 0.f, 0.f});
    CombatBase* a = Unit("A", {0.f, 0.f, 5.f});
    SkillMissle* m = Fire(3003, caster, Refs({a}), true);
    ASSERT_TRUE(m->causalityWeapon);
    // The same missile is started again without a wave. Init has to drop the old wave and fill the
    // receivers, or the plain flight would still deliver the hits planned for the one before.
    m->Init(caster, Refs({a}), false);
    EXPECT_FALSE(m->causalityWeapon);
    ASSERT_TRUE(m->_recivers);
    EXPECT_EQ(m->_recivers->size(), 1u);
}

TEST_F(MissileTest, AnEnchantmentFiresItsWavesThenFadesAndIsReadyAgain) {
    // The second round takes the enchantment from the pool again, so timer or duration left over
    // from the first would show up.
    for (int use = 0; use < 2; ++use) {
        SCOPED_TRACE(use);
        game::SkillEnchantment* e =
            game::FxMgr::Instance().Spawn_SkillEnchantment("Fx_Skill_2025_FistOfHeaven");
        ASSERT_TRUE(e);
        // Every use starts from the template's own time, whatever the last use left.
        EXPECT_FLOAT_EQ(e->Duration, e->AuthoredDuration());
        EXPECT_EQ(e->triggerTimer, 0.f);
        e->TriggerWaves = 3;
        e->TriggerInterval = 0.5f;
        std::vector<double> waves;
        const double start = eng::Time::time();
        e->TriggerHandler = [&waves, start] { waves.push_back(eng::Time::time() - start); };
        // Count, interval and handler are all in place before the run is started here, so the
        // first wave already uses them.
        e->OnSpawn();
        ASSERT_TRUE(FramesUntil([] { return Out("Fx_Skill_2025_FistOfHeaven") == 0; }, 150));
        ASSERT_EQ(waves.size(), 3u);
        // At least the interval apart: each wave in the first frame after more than 0.5 s.
        for (std::size_t i = 0; i < waves.size(); ++i) {
            // The first gap is measured from the start, so the first wave also waits a full
            // interval and does not fire at once.
            const double gap = waves[i] - (i ? waves[i - 1] : 0.0);
            EXPECT_GT(gap, 0.5);
            EXPECT_LT(gap, 0.5 + 2.0 / 30.0);
        }
        // No further wave may fire once the enchantment is back in its pool.
        Frames(10);
        EXPECT_EQ(waves.size(), 3u);
    }
}

}  // namespace
