/*
 * Checks how a buff turns an attribute of its source or receiver into a rounded amount, and what
 * BuffSystem then does with it. The Buff helper builds an entity with a source, AddTo hands it to
 * a unit, and UpdateBuff moves time on for the buffs that are kept. Instant buffs act inside AddTo
 * and are not held, while lasting ones wait in the unit's BuffEntities until their time runs out.
 * Ticks are mostly driven by calling UpdateBuff directly, so engine frames, and with them the
 * pooled effects, stand still unless a test asks for frames.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/battle/BuffEntity.h"
#include "game/battle/BuffSystem.h"
#include "game/battle/CasterImposter.h"
#include "game/battle/CombatBase.h"
#include "game/battle/FxHolder.h"
#include "game/battle/FxMgr.h"
#include "game/battle/NotImplementedError.h"
#include "tests/game/battle/BattleTestSupport.h"

namespace {

using eng::LogLevel;
using game::BuffEntity;
using game::BuffSystem;
using game::CombatBase;

// One update step at 30 updates a second; the update numbers expected below, such as 31 and 92,
// hold only for this step.
constexpr float kDt = 1.f / 30.f;

class BuffSystemTest : public battle_test::BattleTest {
protected:
    // The pools are set up before any buff is added, because buffs take their numbers and effects
    // from them by name. The camera is needed to place the numbers on the screen.
    void SetUp() override {
        BattleTest::SetUp();
        MakeCamera();
        Pools({"DamageTextNormal", "DamageTextCritical", "Fx_Buff_2001_Heal", "Fx_Buff_2004_Acid",
               "Fx_Buff_Banner"});
    }
    static std::shared_ptr<BuffEntity> Buff(int id, game::IBuffable* source, bool critical = false) {
        auto b = std::make_shared<BuffEntity>(id);
        // Despite its name, GetCaster takes the source here and stores it in the buff. The source
        // comes in as a raw pointer, so the caller must keep it alive for as long as the buff may
        // read it.
        b->GetCaster(game::UnitRef<game::IBuffable>(source));
        b->hasCritical = critical;
        return b;
    }
    static BuffSystem& sys() { return BuffSystem::Instance(); }
    // The texts of the numbers of a pool now showing.
    static std::vector<std::string> Numbers(const std::string& pool) {
        std::vector<std::string> out;
        // Looks only at the direct children of the HUD root and skips inactive ones, which are
        // numbers not in use. The result keeps child order, which is also drawing order, so the
        // front entry is the one drawn lowest. With no HUD yet the list is empty.
        for (eng::GameObject* r : eng::Engine::Get().scenes().AllRoots()) {
            if (r->name() != "_____HUD_____") continue;
            for (const auto& c : r->children())
                if (c->name() == pool && c->activeSelf())
                    out.push_back(c->GetComponentInChildren<eng::Text>()->text());
        }
        return out;
    }
};

TEST_F(BuffSystemTest, RoundingIsSinglePrecisionHalfToEven) {
    struct Case {
        int per, attribute, expect;
    };
    // Rates are in ten-thousandths: 10000 gives the attribute itself and 3000 of 100 gives 30. The
    // 2500 row tells half-to-even from rounding halves up, which would give 3. The 1500 row tells
    // single precision from exact arithmetic, where the tie at 1.5 would go to 2. The -1 row shows
    // that a negative attribute keeps its sign.
    for (const Case& c : std::vector<Case>{
             {10000, 10, 10},
             {2500, 10, 2},  // 2.5 exactly: to the even 2
             {5000, 3, 2},   // 1.5 exactly: to the even 2
             {3500, 10, 4},  // 3.5 exactly: to the even 4
             {500, 10, 0},   // 0.05 × 10 is just below 0.5 in single precision
             {1500, 10, 1},  // and 0.15 × 10 just below 1.5
             {15000, 10, 15},
             {10000, -1, -1},
             {3000, 100, 30},
         })
        EXPECT_EQ(BuffSystem::ScaledAmount(c.per, c.attribute), c.expect) << c.per << " of " << c.attribute;
}

TEST_F(BuffSystemTest, TheDamageFormula) {
    auto imposter = std::make_shared<game::CasterImposter>();
    imposter->SetFinalAttack(40);
    struct Case {
        const char* what;
        int buff;
        bool fromImposter;
        int damage;
    };
    // The expected damage is the rounded amount less the target's defence of 1, and not below
    // zero. So 2.5 becomes 2 and then 1, a tenth of 100 hit points gives 10 - 1 = 9, and an amount
    // of 0 or -1 ends at 0 instead of healing the target.
    const std::vector<Case> cases = {
        {"attack 10 less defence 1", 10010, false, 9},   {"2.5 rounds to 2", 10030, false, 1},
        {"just below 0.5 rounds to 0", 29040, false, 0}, {"a tenth of the receiver's life", 20140, false, 9},
        {"a copied attack of 40", 10010, true, 39},      {"an unknown source lends -1", 29020, false, 0},
        {"an unknown attribute is -1", 29022, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets new units, so the target starts at 100 hit points and the check on what
        // is left does not depend on earlier cases.
        CombatBase* source = Unit("Source", {0.f, 0.f, 0.f});
        CombatBase* target = Unit("Target", {0.f, 0.f, 2.f});
        auto b = Buff(c.buff, c.fromImposter ? static_cast<game::IBuffable*>(imposter.get()) : source);
        EXPECT_EQ(sys().DoDamage(*b, target), c.damage);
        EXPECT_EQ(target->currentHp(), 100 - c.damage);
    }
    // Two cases end in -1, but the error is logged once over the whole table, so only one of the
    // two paths reports it.
    EXPECT_EQ(log_->Count(LogLevel::Error, "未取得任何属性"), 1);
}

TEST_F(BuffSystemTest, InstantBuffsActShowTheirNumberAndAreNotKept) {
    CombatBase* source = Unit("Source", {0.f, 0.f, 0.f});
    // Starting at 50 hit points leaves room for the heals to show in full: 50 - 9 - 9 + 30 + 30 =
    // 92, and the last buff takes that to 91.
    CombatBase* target = Unit("Target", {0.f, 0.f, 2.f}, 0.f, 50);
    sys().AddTo(target, Buff(10010, source));
    EXPECT_EQ(target->currentHp(), 41);
    EXPECT_EQ(Numbers("DamageTextNormal"), std::vector<std::string>{"<sprite name=\"9\">"});
    sys().AddTo(target, Buff(10010, source, true));
    EXPECT_EQ(target->currentHp(), 32) << "the critical mark does not change the amount";
    EXPECT_EQ(Numbers("DamageTextCritical"), std::vector<std::string>{"<sprite name=\"9\">"});

    sys().AddTo(target, Buff(20010, target));
    EXPECT_EQ(target->currentHp(), 62);
    // A heal runs as negative damage, so the log shows -30 while the hit points rise by 30.
    EXPECT_TRUE(log_->Contains(LogLevel::Info, " Flash Heal 治疗 -30 伤害"));
    // No frames have run, so the 9 from the first hit is still showing in this pool. Front
    // therefore checks the order of the two numbers and not just that the heal is there.
    EXPECT_EQ(Numbers("DamageTextNormal").front(), "<sprite name=\"3\"><sprite name=\"0\">")
        << "a heal number is drawn beneath the others";
    EXPECT_EQ(Out("Fx_Buff_2001_Heal"), 1u);
    sys().AddTo(target, Buff(20010, target));
    EXPECT_EQ(target->currentHp(), 92) << "an instant buff is never held, so it acts again";
    EXPECT_TRUE(target->BuffEntities().empty());

    // A heal whose source cannot be read lowers hit points by the rounded rate.
    sys().AddTo(target, Buff(29021, target));
    EXPECT_EQ(target->currentHp(), 91);
    EXPECT_TRUE(log_->Contains(LogLevel::Info, " Bad Source Heal 治疗 1 伤害"));
}

TEST_F(BuffSystemTest, ALastingBuffStacksAndRestartsInsteadOfAddingASecond) {
    CombatBase* source = Unit("Source", {0.f, 0.f, 0.f});
    CombatBase* target = Unit("Target", {0.f, 0.f, 2.f});
    sys().AddTo(target, Buff(20040, source));
    ASSERT_EQ(target->BuffEntities().size(), 1u);
    // Keeps the held entity itself, so the checks after the second AddTo prove that this same
    // object was stacked and restarted and not swapped for the new one.
    auto held = target->BuffEntities()[0];
    EXPECT_FLOAT_EQ(held->RestTime, 3.f);
    EXPECT_FLOAT_EQ(held->TriggerRate, 1.f);
    EXPECT_TRUE(held->hasFirstShot);
    EXPECT_TRUE(log_->Contains(LogLevel::Info, "持续时间 3s  触发间隔1s"));
    EXPECT_EQ(Out("Fx_Buff_2004_Acid"), 1u);
    // 20 updates are about 0.67 s. That is enough to lower the rest time from 3 s but short of the
    // 1 s trigger, so no tick can disturb the hit points checked at the end.
    for (int i = 0; i < 20; ++i) sys().UpdateBuff(target, kDt);
    EXPECT_LT(held->RestTime, 3.f);

    sys().AddTo(target, Buff(20040, source));
    ASSERT_EQ(target->BuffEntities().size(), 1u);
    EXPECT_EQ(held->Heap, 2);
    EXPECT_FLOAT_EQ(held->RestTime, 3.f);
    EXPECT_EQ(Out("Fx_Buff_2004_Acid"), 1u) << "no second effect";
    EXPECT_EQ(target->currentHp(), 100) << "no instant damage from a ticking buff";
}

TEST_F(BuffSystemTest, TheAcidBurnTicksThreeTimesAndGoes) {
    CombatBase* source = Unit("Source", {0.f, 0.f, 0.f});
    CombatBase* target = Unit("Target", {0.f, 0.f, 2.f});
    sys().AddTo(target, Buff(20040, source));
    // Taken before the loop, because the entity leaves the unit's list when the buff ends and the
    // effect could no longer be reached through it.
    auto fx = target->BuffEntities()[0]->fxHolder;
    std::vector<int> ticks;
    int removedAt = 0;
    // The limit of 120 updates, 4 s for a buff of 3 s, keeps the loop finite if the buff is never
    // removed; removedAt would then stay 0 and fail below.
    for (int update = 1; update <= 120 && !removedAt; ++update) {
        const int before = target->currentHp();
        sys().UpdateBuff(target, kDt);
        if (target->currentHp() != before) {
            ticks.push_back(update);
            // Half of attack 10 is 5, and defence 1 leaves 4 for each tick.
            EXPECT_EQ(before - target->currentHp(), 4) << "half the source's attack, less defence";
        }
        if (target->BuffEntities().empty()) removedAt = update;
    }
    // Each tick in the first update after more than a second since the last one.
    EXPECT_EQ(ticks, (std::vector<int>{31, 61, 91}));
    // The buff goes one update after its third tick. If it were removed before update 91, the rest
    // time would cut off that last tick.
    EXPECT_EQ(removedAt, 92);
    ASSERT_TRUE(fx);
    EXPECT_EQ(fx->fxState, game::FxHolder::FX_STATE::stopped) << "its effect was told to stop";
}

TEST_F(BuffSystemTest, OtherTickingBuffsTickWithoutEffect) {
    CombatBase* hero = Unit("Hero", {0.f, 0.f, 0.f});
    sys().AddTo(hero, Buff(20300, hero));
    ASSERT_EQ(hero->BuffEntities().size(), 1u);
    // This buff has no trigger handler, so UpdateBuff must cope with an empty one. The 120 updates
    // cover 4 s in which nothing may happen to the hit points.
    EXPECT_FALSE(hero->BuffEntities()[0]->OnTriggerHandler);
    for (int i = 0; i < 120; ++i) sys().UpdateBuff(hero, kDt);
    EXPECT_EQ(hero->currentHp(), 100);
    EXPECT_EQ(Out("Fx_Buff_Banner"), 1u);
}

TEST_F(BuffSystemTest, AFinishedBuffLeavesAnEffectThatServesSomeoneElse) {
    CombatBase* hero = Unit("Hero", {0.f, 0.f, 0.f});
    sys().AddTo(hero, Buff(20300, hero));
    auto banner = hero->BuffEntities()[0];
    // The effect ends after its own five seconds and the pool hands it to another user.
    ASSERT_TRUE(FramesUntil([] { return Out("Fx_Buff_Banner") == 0; }, 8 * 30));
    game::FxHolder* other = nullptr;
    // The pool may hold several copies, so holders are taken until the one the buff still refers
    // to comes out again, at most three times.
    for (int i = 0; i < 3 && other != banner->fxHolder.Get(); ++i)
        other = game::FxMgr::Instance().Spawn_Fx("Fx_Buff_Banner", 5.f);
    ASSERT_EQ(other, banner->fxHolder.Get()) << "the same pooled holder";
    // A negative rest time makes the next UpdateBuff end the buff without waiting for it to run
    // out.
    banner->RestTime = -1.f;
    sys().UpdateBuff(hero, kDt);
    EXPECT_TRUE(hero->BuffEntities().empty());
    // Still playing means the ending buff saw that the holder had a new user and did not stop it.
    EXPECT_EQ(other->fxState, game::FxHolder::FX_STATE::playing);

    // Recycling a unit's buffs hands back the effects that are still theirs.
    CombatBase* foe = Unit("Foe", {0.f, 0.f, 2.f});
    sys().AddTo(foe, Buff(20040, hero));
    ASSERT_EQ(Out("Fx_Buff_2004_Acid"), 1u);
    // Unlike a buff that runs out and tells its effect to stop, this call returns the effect at
    // once: the pool count is 0 without a single frame.
    sys().PositiveRecycelBuffs(foe);
    EXPECT_TRUE(foe->BuffEntities().empty());
    EXPECT_EQ(Out("Fx_Buff_2004_Acid"), 0u);
}

TEST_F(BuffSystemTest, TheImposterSuppliesOnlyItsCopiedValues) {
    auto imp = std::make_shared<game::CasterImposter>();
    imp->SetFinalAttack(40);
    imp->SetFinalDefence(3);
    imp->SetFinalWorldPos({1.f, 2.f, 3.f});
    EXPECT_EQ(imp->FinalAttack(), 40);
    EXPECT_EQ(imp->FinalDefence(), 3);
    EXPECT_EQ(imp->FinalWorldPos(), glm::vec3(1.f, 2.f, 3.f));
    // The calls sit in lambdas so that each runs inside EXPECT_THROW and one that fails to throw
    // is reported by name. An imposter holds only attack, defence and position, and asking for
    // anything listed here must fail loudly instead of yielding a made-up value.
    const std::vector<std::pair<const char*, std::function<void()>>> unsupported = {
        {"BuffEntities", [&] { imp->BuffEntities(); }},
        {"BaseAttack", [&] { (void)imp->BaseAttack(); }},
        {"AttackFixRate", [&] { imp->SetAttackFixRate(1); }},
        {"DefenceFixRate", [&] { (void)imp->DefenceFixRate(); }},
        {"MaxHitPoint", [&] { (void)imp->MaxHitPoint(); }},
        {"CurrentHitPoint", [&] { (void)imp->CurrentHitPoint(); }},
        {"CurrentUnit", [&] { (void)imp->CurrentUnit(); }},
        {"HitPointFixRate", [&] { imp->SetHitPointFixRate(2); }},
        {"SelfThis", [&] { (void)imp->SelfThis(); }},
        {"SkillEntities", [&] { imp->SkillEntities(); }},
        {"ApplyDamage", [&] { imp->ApplyDamage(1.f, 0); }},
        {"GetCloneData", [&] { (void)imp->GetCloneData(); }},
        {"UpdateBuffs", [&] { imp->UpdateBuffs(0.1f); }},
        {"UpdatePassiveSkills", [&] { imp->UpdatePassiveSkills(0.1f); }},
    };
    for (const auto& [name, call] : unsupported) EXPECT_THROW(call(), game::NotImplementedError) << name;

    // As a buff source: its attack feeds the formula, its missing life fails.
    CombatBase* target = Unit("Target", {0.f, 0.f, 2.f});
    // The temporary buff lives until the end of the full expression, so the reference passed to
    // DoDamage stays valid during the call. Attack 40 less defence 1 gives 39.
    EXPECT_EQ(sys().DoDamage(*Buff(10010, imp.get()), target), 39);
    auto life = Buff(29030, imp.get());
    // DoDamage lets the imposter's exception through, so a buff that depends on its source's life
    // cannot be used with one.
    EXPECT_THROW(sys().DoDamage(*life, target), game::NotImplementedError);
}

}  // namespace
