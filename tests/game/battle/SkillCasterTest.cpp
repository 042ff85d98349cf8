/*
 * Drives SkillCaster with real units in a running engine and checks what is left behind: life,
 * buffs, cooldowns, log lines and the number of effects taken from their pools. A case places
 * units, hands out skills through AddSkill, wraps caster and targets in a DamageCollection, then
 * casts it or steps the passive timers. Delayed results such as missiles and strikes come from
 * running frames, at thirty to the second. The order in which skills are given matters, because
 * the latest attack form is the one in force.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/battle/BuffEntity.h"
#include "game/battle/CombatBase.h"
#include "game/battle/FxHolder.h"
#include "game/battle/FxMgr.h"
#include "game/battle/SkillCaster.h"
#include "game/battle/SkillEnchantment.h"
#include "game/battle/SkillEntity.h"
#include "game/battle/SkillMissle.h"
#include "tests/game/battle/BattleTestSupport.h"

namespace {

using eng::LogLevel;
using game::CombatBase;
using game::DamageCollection;
using game::SkillCaster;

// Ids come out in the order the unit holds its skills, so comparing them checks the order as well
// as the content.
std::vector<int> Ids(CombatBase* u) {
    std::vector<int> out;
    for (const auto& s : u->SkillEntities()) out.push_back(s->ConfigInfo.Id);
    return out;
}

// Goes through AddSkill like the game code, so rules such as replacing an attack form and applying
// trigger buffs also hold for skills given here.
void Give(CombatBase* u, const std::vector<int>& ids) {
    for (int id : ids) SkillCaster::Instance().AddSkill(u, id);
}

// Leaves CurrentSkill unset, so a test that calls one skill's method directly has to fill it in
// first.
DamageCollection Cast(CombatBase* caster, const SkillCaster::Receivers& targets) {
    DamageCollection c;
    c.Caster = game::UnitRef<game::ISkillCaster>(caster);
    c.Recievers = targets;
    return c;
}

class SkillCasterTest : public battle_test::BattleTest {
protected:
    // The base setup runs first because the camera and the pools are made on top of it. The pool
    // names cover the effects that the tests below count with Out.
    void SetUp() override {
        BattleTest::SetUp();
        MakeCamera();
        Pools({"DamageTextNormal", "DamageTextCritical", "Fx_Hero_1001_ATK_Hit", "Fx_Skill_2004_AcidCloud",
               "Fx_GiantAttackShaker", "Fx_Missile_Shockwave", "Fx_Missile_TideWave", "Fx_Hit_TideWave",
               "Fx_Warning_Arrow", "Fx_Skill_Arrow", "Fx_Hit_Arrow", "Fx_Skill_2025_FistOfHeaven",
               "Fx_Buff_2004_Acid", "Fx_Buff_2025_Smite", "Fx_Buff_2001_Heal", "Fx_Skill_2001_FlashHeal",
               "Fx_Buff_Banner"});
    }
};

// Ids are added as text here and as integers in Give. A replaced attack form loses its place:
// {1001, 2011} plus 1030 gives {2011, 1030}, with the new form at the end.
TEST_F(SkillCasterTest, AddSkillKeepsOneAttackFormAndIgnoresWhatIsHeld) {
    struct Case {
        std::vector<int> start;
        std::string add;
        std::vector<int> expect;
    };
    const std::vector<Case> cases = {
        {{1002, 2004}, "1001", {2004, 1001}},  // the new attack form replaces the old one
        {{1001}, "1001", {1001}},              // already held: nothing changes
        {{2004}, "2011", {2004, 2011}},
        {{1001, 2011}, "1030", {2011, 1030}},
        {{2011}, "9999", {2011}},  // no such row
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.add);
        // Units of earlier cases stay in the scene, so each gets a name of its own.
        CombatBase* u = Unit("U" + std::to_string(n++), {0.f, 0.f, 0.f});
        Give(u, c.start);
        caster().AddSkill(u, c.add);
        EXPECT_EQ(Ids(u), c.expect);
        // A new skill starts with no cooldown left, which the timer test below takes as its
        // starting point.
        for (const auto& s : u->SkillEntities()) EXPECT_EQ(s->ColdDown(), 0.f);
    }
    // Checked after the loop, since the unknown id is the last case and nothing clears the log in
    // between.
    EXPECT_TRUE(log_->Contains(LogLevel::Error, "[SkillEntity] no row 9999 in table Skill"));
}

TEST_F(SkillCasterTest, LearningASkillAppliesItsTriggerBuffOnceAndAttachesTheAcidCloud) {
    CombatBase* hero = Unit("Hero", {1.f, 0.f, 2.f});
    caster().AddSkill(hero, 2030);
    // The second call must stop before the trigger buff is applied. Otherwise the buff would be
    // given twice, and the checks below expect a single entity with a Heap of 1.
    caster().AddSkill(hero, 2030);
    ASSERT_EQ(hero->BuffEntities().size(), 1u);
    EXPECT_EQ(hero->BuffEntities()[0]->ConfigInfo.Id, 20300);
    EXPECT_EQ(hero->BuffEntities()[0]->Heap, 1);
    EXPECT_EQ(hero->BuffEntities()[0]->Caster.Get(), static_cast<game::IBuffable*>(hero));

    caster().AddSkill(hero, 2004);
    ASSERT_EQ(Out("Fx_Skill_2004_AcidCloud"), 1u);
    // The cloud is looked up below the hero's own object, which proves it is attached there. The
    // zero local position then means it sits right on the hero.
    auto* cloud = hero->gameObject()->GetComponentInChildren<game::FxHolder>();
    ASSERT_TRUE(cloud);
    EXPECT_EQ(cloud->gameObject()->name(), "Fx_Skill_2004_AcidCloud");
    EXPECT_EQ(cloud->transform()->localPosition, glm::vec3(0.f));
    // Ten seconds of frames, to show that the cloud does not end by itself.
    Frames(10 * 30);
    EXPECT_EQ(cloud->fxState, game::FxHolder::FX_STATE::playing) << "it lasts";
}

TEST_F(SkillCasterTest, NormalHitsCriticalHitsAndTheLastAttackForm) {
    struct Case {
        std::vector<int> skills;
        int hp;  // of the target afterwards
        bool critical;
        bool hitFx;
    };
    // The target starts with 100 life and its defence takes 1 off a hit. In the third case 2.5
    // rounds to 2, less 1 leaves 1, so 99 remains. The damage text follows the critical flag, and
    // the hit effect is expected just for the two non-critical hits that land.
    const std::vector<Case> cases = {
        {{1001, 2901}, 81, true, false},  // always critical: its buff, marked, and nothing else
        {{1001, 2902}, 91, false, true},  // never critical: the attack form's buff and the hit effect
        {{1001, 2903}, 99, false, true},  // the last type-1 skill gives the buff: 2.5 rounds to 2
        {{2004}, 100, false, false},      // no attack form: the attack does nothing
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        // Pairs stand ten units apart along x, so the units of one case do not overlap those of
        // the next.
        const float x = 10.f * static_cast<float>(i);
        CombatBase* a = Unit("A", {x, 0.f, 0.f});
        CombatBase* b = Unit("B", {x, 0.f, 3.f}, 180.f);
        Give(a, c.skills);
        // Texts and effects of earlier cases may still be out of their pools, so counts are
        // compared with these starting values instead of with zero.
        const std::size_t crit0 = Out("DamageTextCritical"), norm0 = Out("DamageTextNormal"),
                          fx0 = Out("Fx_Hero_1001_ATK_Hit");
        const int combo = caster().Combo;
        // The caster is put in its own target list on purpose: its life must stay at 100.
        auto cast = Cast(a, Refs({a, b}));
        caster().CastSkill(cast);
        EXPECT_EQ(b->currentHp(), c.hp);
        EXPECT_EQ(a->currentHp(), 100);
        EXPECT_EQ(Out("DamageTextCritical") - crit0, c.critical ? 1u : 0u);
        EXPECT_EQ(Out("DamageTextNormal") - norm0, c.hp < 100 && !c.critical ? 1u : 0u);
        EXPECT_EQ(Out("Fx_Hero_1001_ATK_Hit") - fx0, c.hitFx ? 1u : 0u);
        // The counter is first brought into 1 to 9999 and then raised, so 0 becomes 2 and 9999
        // becomes 10000. It rises even in the last case, where the attack does nothing.
        EXPECT_EQ(caster().Combo, std::clamp(combo, 1, 9999) + 1);
    }
}

TEST_F(SkillCasterTest, ShakeAndShockwavesNeedAnAttackForm) {
    CombatBase* a = Unit("A", {0.f, 0.f, 0.f});
    CombatBase* b = Unit("B", {0.f, 0.f, 4.f}, 180.f);
    // 2014 alone is no attack form, so the cast must produce neither wave nor shake.
    Give(a, {2014});
    auto plain = Cast(a, Refs({b}));
    caster().CastSkill(plain);
    EXPECT_EQ(Out("Fx_Missile_Shockwave"), 0u);
    EXPECT_EQ(Out("Fx_GiantAttackShaker"), 0u);

    // 1002 joins 2014 instead of replacing it, because just attack forms push each other out. The
    // same cast now hits, shakes and sends the wave.
    Give(a, {1002});
    auto heavy = Cast(a, Refs({b}));
    caster().CastSkill(heavy);
    EXPECT_EQ(b->currentHp(), 100 - 17);
    EXPECT_EQ(Out("Fx_GiantAttackShaker"), 1u) << "1002 shakes";
    ASSERT_EQ(Out("Fx_Missile_Shockwave"), 1u);
    // The wave reaches B 4 units ahead at 12 units per second, 0.1 s early: about 0.23 s.
    Frames(5);
    // Five frames are about 0.17 s, so the wave is still under way and just the direct hit has
    // counted. Ten frames are about 0.33 s, past the 0.23 s it needs.
    EXPECT_EQ(b->currentHp(), 100 - 17);
    Frames(5);
    EXPECT_EQ(b->currentHp(), 100 - 17 - 9) << "a tenth of B's life, less its defence";
}

TEST_F(SkillCasterTest, TheNormalAttackNeedsATargetInFrontWithinTwentyUnits) {
    struct Case {
        glm::vec3 at;
        bool hit;
    };
    // Twenty units is already too far, while 19.9 is still in reach. A target exactly to the side
    // counts as in front.
    const std::vector<Case> cases = {{{0.f, 0.f, 19.9f}, true},
                                     {{0.f, 0.f, 20.f}, false},
                                     {{0.f, 0.f, -3.f}, false},
                                     {{5.f, 0.f, 0.f}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at.z);
        // A message left by an earlier case would satisfy the log check below.
        log_->Clear();
        CombatBase* a = Unit("A", {0.f, 0.f, 0.f});
        CombatBase* b = Unit("B", c.at);
        Give(a, {1001});
        auto cast = Cast(a, Refs({a, b}));
        caster().CastNormalAttack(cast);
        EXPECT_EQ(b->currentHp() < 100, c.hit);
        EXPECT_EQ(log_->Contains(LogLevel::Info, "攻击范围内没有敌人"), !c.hit);
        // The units are destroyed and a frame is run, so the next case starts without them and can
        // use the names A and B again.
        eng::Destroy(a->gameObject());
        eng::Destroy(b->gameObject());
        Frames(1);
    }
    // An empty target list gives a message of its own, different from the one for targets that are
    // out of reach.
    CombatBase* lone = Unit("Lone", {0.f, 0.f, 0.f});
    Give(lone, {1001});
    auto none = Cast(lone, {});
    caster().CastNormalAttack(none);
    EXPECT_TRUE(log_->Contains(LogLevel::Info, "没有攻击目标"));
}

TEST_F(SkillCasterTest, TargetSelection) {
    // C faces +z: A ahead, B behind and nearest, D beside (counts as in front), F far ahead.
    CombatBase* c = Unit("C", {0.f, 0.f, 0.f});
    CombatBase* a = Unit("A", {0.f, 0.f, 3.f});
    CombatBase* b = Unit("B", {0.f, 0.f, -2.f});
    CombatBase* d = Unit("D", {3.f, 0.f, 0.f});
    CombatBase* f = Unit("F", {0.f, 0.f, 8.f});
    // The order of this list matters: it breaks ties, and SelectFront and SelectRange return their
    // units in it.
    const auto all = Refs({c, a, b, d, f});
    auto names = [](const SkillCaster::Receivers& rs) {
        std::string out;
        for (const auto& r : rs) out += r->SelfThis()->name();
        return out;
    };
    // A dash stands for a null result, so finding no target can be compared like a name.
    auto one = [](game::ISkillReceiver* r) { return r ? r->SelfThis()->name() : std::string("-"); };
    struct Case {
        const char* what;
        std::function<std::string()> run;
        std::string expect;
    };
    // The third argument picks the overload: 3.f is a radius, 3 is a number of units.
    // SelectNearest with a radius leaves out the caster and the edge, so B at distance 2 is missed
    // with radius 2. SelectFront and SelectRange include the edge, so A and D at distance 3 are
    // found with radius 3. The last case takes the first two in list order, giving A and B
    // although B is nearer.
    const std::vector<Case> cases = {
        {"nearest", [&] { return one(SkillCaster::SelectNearest(c, all, 20.f)); }, "B"},
        {"nearest in front, tie to the earlier",
         [&] { return one(SkillCaster::SelectNearest(c, all, 20.f, true)); }, "A"},
        {"nearest strictly inside the radius", [&] { return one(SkillCaster::SelectNearest(c, all, 2.f)); },
         "-"},
        {"nearest three, caster included", [&] { return names(SkillCaster::SelectNearest(c, all, 3)); },
         "CBA"},
        {"front", [&] { return names(SkillCaster::SelectFront(c, all)); }, "ADF"},
        {"front within 3", [&] { return names(SkillCaster::SelectFront(c, all, 3.f)); }, "AD"},
        {"range keeps the caster", [&] { return names(SkillCaster::SelectRange(c, all, 3.f)); }, "CABD"},
        {"range around a point",
         [&] { return names(SkillCaster::SelectRange(glm::vec3(0.f, 0.f, 8.f), all, 0.f)); }, "F"},
        {"range, others, first two", [&] { return names(SkillCaster::SelectRange(c, all, 8.f, 2)); }, "AB"},
    };
    for (const auto& k : cases) EXPECT_EQ(k.run(), k.expect) << k.what;
}

TEST_F(SkillCasterTest, PassiveSkillsRunOnTheirTimers) {
    struct Case {
        int id;
        bool targetInRange;
        std::vector<float> cooldowns;  // after each update of 0.1 s
    };
    // A skill fires once its cooldown is below zero, so the first update just takes 0 to -0.1. On
    // the second, 2004 fires, is set to 0.25 and loses 0.1, leaving 0.15. It falls below zero
    // again on the fourth and fires a second time on the fifth.
    const std::vector<Case> cases = {
        {2004, true, {-0.1f, 0.15f, 0.05f, -0.05f, 0.15f}},  // SkillCD 0: fires again 0.25 s later
        {2025, false, {-0.1f, -0.2f, -0.3f, -0.4f, -0.5f}},  // no target: tries on every update
        {2025, true, {-0.1f, 5.9f, 5.8f, 5.7f, 5.6f}},
        {2023, true, {-0.1f, -0.2f, -0.3f, -0.4f, -0.5f}},  // never reset
        {2040, true, {-0.1f, 4.9f, 4.8f, 4.7f, 4.6f}},
        {2001, true, {-0.1f, 7.9f, 7.8f, 7.7f, 7.6f}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& k = cases[i];
        SCOPED_TRACE(k.id);
        const float x = 30.f * static_cast<float>(i);
        // The hero starts at 50 of 100 life, so the heal of 30 shows in full and is not cut off at
        // the maximum.
        CombatBase* hero = Unit("Hero", {x, 0.f, 0.f}, 0.f, 50);
        CombatBase* foe = Unit("Foe", {x, 0.f, k.targetInRange ? 4.f : 15.f}, 180.f);
        Give(hero, {k.id});
        const auto targets = Refs({hero, foe});
        for (float expect : k.cooldowns) {
            // The time step is handed in directly and no frames are run, so nothing but these
            // calls moves the cooldowns.
            caster().UpdatePassiveSkills(hero, targets, 0.1f);
            // Taking away 0.1f again and again gathers rounding errors, hence the tolerance.
            EXPECT_NEAR(hero->SkillEntities()[0]->ColdDown(), expect, 1e-4f);
        }
        if (k.id == 2004) {
            ASSERT_EQ(foe->BuffEntities().size(), 1u);
            EXPECT_EQ(foe->BuffEntities()[0]->ConfigInfo.Id, 20040);
            EXPECT_EQ(foe->BuffEntities()[0]->Heap, 2) << "fired twice";
            EXPECT_TRUE(hero->BuffEntities().empty()) << "the caster is left out";
        }
        if (k.id == 2001) {
            EXPECT_EQ(hero->currentHp(), 80) << "three tenths of the hero's 100";
        }
    }
}

TEST_F(SkillCasterTest, FistOfHeavenStrikesAroundItsTargetInThreeWaves) {
    CombatBase* hero = Unit("Hero", {0.f, 0.f, 0.f}, 0.f);
    CombatBase* foe = Unit("Foe", {0.f, 0.f, 5.f}, 180.f);
    // The strike is centred on Foe at z 5. Near is 2 units from it and gets hit, while Far is 4
    // units away and is spared.
    CombatBase* near = Unit("Near", {2.f, 0.f, 5.f}, 180.f);  // within 3 of the strike
    CombatBase* far = Unit("Far", {0.f, 0.f, 9.f}, 180.f);
    Give(hero, {2025});
    auto c = Cast(hero, Refs({hero, foe, near, far}));
    // Calling the skill's method directly skips the step that chooses the skill, so it is set here
    // by hand.
    c.CurrentSkill = hero->SkillEntities()[0];
    ASSERT_TRUE(caster().Skill_2025_Fist_of_Heaven(c));
    ASSERT_EQ(Out("Fx_Skill_2025_FistOfHeaven"), 1u);
    // Three waves half a second apart, each a ticking smite that stacks on the one before.
    Frames(15);
    EXPECT_TRUE(foe->BuffEntities().empty());
    Frames(1);
    // The first wave lands on the sixteenth frame, just past half a second. The later checks add
    // sixteen frames each, enough for one more wave.
    ASSERT_EQ(foe->BuffEntities().size(), 1u);
    EXPECT_EQ(foe->BuffEntities()[0]->Heap, 1);
    Frames(16);
    EXPECT_EQ(foe->BuffEntities()[0]->Heap, 2);
    Frames(16);
    EXPECT_EQ(foe->BuffEntities()[0]->Heap, 3);
    // Repeated smites raise the Heap of one buff entity, so a unit hit by several waves still
    // holds a single buff.
    EXPECT_EQ(near->BuffEntities().size(), 1u);
    EXPECT_TRUE(far->BuffEntities().empty());
    EXPECT_TRUE(hero->BuffEntities().empty());
    // Then it fades and goes back to its pool.
    EXPECT_TRUE(FramesUntil([] { return Out("Fx_Skill_2025_FistOfHeaven") == 0; }, 90));
}

TEST_F(SkillCasterTest, ArcherShotWarnsThenDropsAnArrowOnTheMark) {
    CombatBase* archer = Unit("Archer", {0.f, 0.f, 8.f}, 180.f);
    CombatBase* hero = Unit("Hero", {1.f, 0.f, 0.f});
    Give(archer, {1030});
    auto c = Cast(archer, Refs({hero}));
    caster().CastSkill(c);
    ASSERT_EQ(Out("Fx_Warning_Arrow"), 1u);
    // The marker lasts 1.2 s; the arrow takes 0.5 s to fall, so it is dropped after 0.7 s.
    Frames(19);
    // Nineteen frames are about 0.63 s, before the drop at 0.7 s. Three more make about 0.73 s,
    // and the arrow is out but has not landed yet.
    EXPECT_EQ(Out("Fx_Skill_Arrow"), 0u);
    Frames(3);
    ASSERT_EQ(Out("Fx_Skill_Arrow"), 1u);
    EXPECT_EQ(hero->currentHp(), 100);
    // Twenty frames are about 0.67 s, which leaves room for the fall of 0.5 s.
    ASSERT_TRUE(FramesUntil([hero] { return hero->currentHp() < 100; }, 20));
    EXPECT_EQ(hero->currentHp(), 100 - 14);
    EXPECT_EQ(Out("Fx_Hit_Arrow"), 1u);
    EXPECT_TRUE(FramesUntil([] { return Out("Fx_Warning_Arrow") == 0 && Out("Fx_Skill_Arrow") == 0; }, 60));
}

}  // namespace

namespace {

TEST_F(SkillCasterTest, ADisabledUnitLeavesTheTargetsOfLaterCasts) {
    CombatBase* a = Unit("A", {0.f, 0.f, 0.f});
    CombatBase* b = Unit("B", {0.f, 0.f, 3.f}, 180.f);
    Give(a, {1001, 2902});
    b->gameObject()->SetActive(false);
    // This refers to the live list of enabled units, so it shrinks and grows as units are switched
    // off and on.
    const auto& all = CombatBase::SkillReceivers();
    EXPECT_EQ(all.size(), 1u);
    // A cast prepared from the list now cannot reach the unit taken out.
    SkillCaster::Receivers targets(all.begin(), all.end());
    auto cast = Cast(a, targets);
    caster().CastSkill(cast);
    EXPECT_EQ(b->currentHp(), 100);
    b->gameObject()->SetActive(true);
    EXPECT_EQ(CombatBase::SkillReceivers().size(), 2u);
}

// ApplyDamage takes a negative amount as healing, and the amounts count in full here: 100 - 25 +
// 10 is 85. Twenty heals of 30 would add 600, but life stops at 100.
TEST_F(SkillCasterTest, HealsFillUpToTheMaximumAndNoFurther) {
    CombatBase* a = Unit("A", {0.f, 0.f, 0.f});
    a->ApplyDamage(25.f, 0);
    a->ApplyDamage(-10.f, 0);
    EXPECT_EQ(a->currentHp(), 85);
    for (int i = 0; i < 20; ++i) a->ApplyDamage(-30.f, 0);
    EXPECT_EQ(a->currentHp(), 100);
    // Damage still takes a unit below zero.
    a->ApplyDamage(130.f, 0);
    EXPECT_EQ(a->currentHp(), -30);
}

}  // namespace
