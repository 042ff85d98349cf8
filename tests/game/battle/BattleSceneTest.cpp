// The battle scene's own fight, run headless from start to end.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/assets/AssetLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshFilter.h"
#include "game/battle/BattleDirector.h"
#include "game/battle/BattleUnit.h"
#include "game/battle/CombatBase.h"
#include "game/battle/FxHolder.h"
#include "game/battle/FxMgr.h"
#include "game/battle/SkillEntity.h"
#include "tests/game/battle/BattleTestSupport.h"

namespace {

using eng::LogLevel;

// Loads the battle scene into a started engine, collects its five combat units and the director,
// then steps frames until no monster is left alive. Effects are followed through the number of
// objects each pool has handed out, so one name can be watched without holding the object itself.
class BattleSceneTest : public battle_test::BattleTest {
protected:
    void SetUp() override {
        // The base setup must come first: it starts the engine, the pools and the config tables
        // before the scene is loaded.
        BattleTest::SetUp();
        std::string error;
        ASSERT_TRUE(
            engine().assets().LoadSceneNow("RTS_Example_With_New_Syntaxe", eng::LoadSceneMode::Single, error))
            << error;
        for (const auto& r : engine().scenes().activeScene()->roots()) {
            r->GetComponentsInChildren<game::CombatBase>(units_, true);
            if (!director_) director_ = r->GetComponentInChildren<game::BattleDirector>();
        }
        ASSERT_TRUE(director_);
        ASSERT_EQ(units_.size(), 5u);
    }
    game::CombatBase* Named(const std::string& name) const {
        for (auto* u : units_)
            if (u->gameObject()->name() == name) return u;
        return nullptr;
    }
    // Beaten units are expected to be deactivated, not destroyed: the test still reads all of
    // these raw pointers after the fight.
    std::vector<game::CombatBase*> units_;
    eng::Handle<game::BattleDirector> director_;
};

TEST_F(BattleSceneTest, TheHeroBeatsTheWaveAndEveryEffectGoesBackToItsPool) {
    // The effects arrive, then the fight starts with skills and a bar on every unit.
    ASSERT_TRUE(FramesUntil([this] { return director_->fighting(); }, 60));
    game::CombatBase* hero = Named("Hero");
    ASSERT_TRUE(hero);
    // The vectors are compared element by element, so the order of the skills counts as well as
    // their ids.
    std::vector<int> ids;
    for (const auto& s : hero->SkillEntities()) ids.push_back(s->ConfigInfo.Id);
    EXPECT_EQ(ids, (std::vector<int>{1002, 2011, 2014, 2001, 2004, 2025, 2030}));
    EXPECT_EQ(Out("PlayerBar"), 1u);
    EXPECT_EQ(Out("EnemyBar"), 4u);
    EXPECT_EQ(Out("Fx_Skill_2004_AcidCloud"), 1u) << "the acid cloud stays on the hero";

    // Every kind of effect shows up while the wave is fought.
    std::set<std::string> seen;
    bool ghost = false;
    // Effects go back to their pools during the fight, so they are sampled before every frame. The
    // limit is 40 * 30 = 1200 frames, or 40 s at 1/30 s each.
    ASSERT_TRUE(FramesUntil(
        [&] {
            for (const char* n :
                 {"Fx_Missile_TideWave", "Fx_Missile_Shockwave", "Fx_Skill_Arrow", "Fx_Warning_Arrow",
                  "Fx_Hero_1001_ATK_Hit", "Fx_Skill_2025_FistOfHeaven", "DamageTextNormal",
                  "DamageTextCritical", "Fx_GiantAttackShaker", "PlayerAtkSoundShoter"})
                if (Out(n) > 0) seen.insert(n);
            for (const auto& r : engine().scenes().activeScene()->roots())
                ghost |= r->name() == "CoupDeGrace";
            // Tested after the sampling, so the frame in which the last monster falls is still
            // looked at.
            return director_->Living(game::BattleUnit::Monster) == 0;
        },
        40 * 30));
    // The set drops repeats, so 10 means that each of the ten names above was out at least once.
    EXPECT_EQ(seen.size(), 10u);
    EXPECT_GT(hero->currentHp(), 0);
    EXPECT_EQ(director_->Living(game::BattleUnit::Hero), 1);
    for (auto* u : units_) EXPECT_EQ(u->gameObject()->activeSelf(), u == hero) << u->gameObject()->name();
    // The ghost may only appear one frame after the last death, hence another look.
    Frames(1);
    for (const auto& r : engine().scenes().activeScene()->roots()) ghost |= r->name() == "CoupDeGrace";
    EXPECT_TRUE(ghost) << "the last monster leaves a finishing-blow ghost";

    // Once the last effects have faded, only what belongs to the hero is still out.
    Frames(6 * 30);
    // Out() also gives 0 for a pool that does not exist, so these names must match the pools'
    // exactly.
    for (const char* n : {"EnemyBar", "Fx_Missile_TideWave", "Fx_Missile_Shockwave", "Fx_Skill_Arrow",
                          "Fx_Warning_Arrow", "Fx_Hero_1001_ATK_Hit", "Fx_Hit_TideWave", "Fx_Hit_Arrow",
                          "Fx_Skill_2025_FistOfHeaven", "DamageTextNormal", "DamageTextCritical",
                          "Fx_GiantAttackShaker", "Fx_Buff_2004_Acid", "Fx_Buff_2025_Smite"})
        EXPECT_EQ(Out(n), 0u) << n;
    EXPECT_EQ(Out("PlayerBar"), 1u);
    EXPECT_EQ(Out("Fx_Skill_2004_AcidCloud"), 1u);
    for (const auto& e : log_->Entries()) EXPECT_NE(e.level, LogLevel::Error) << e.text;
    for (const auto& e : log_->Entries()) {
        // Warnings fail the test too, and the loop goes on to list each one.
        if (e.level == LogLevel::Warning) ADD_FAILURE() << e.text;
    }
}

}  // namespace
