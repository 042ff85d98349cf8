/*
 * Drives a fight from loading to its result. Start collects the units and launches Prepare, which
 * waits for the config tables, sets up the effect pools, waits for their templates and calls
 * BeginFight. Until that sets fighting_, Update does nothing. After it, each frame runs buffs,
 * passive skills and attack timers for the units, then takes out the fallen, and finally reports
 * the winner to BattleSession once. A unit that is taken out stays in units_ with its out flag
 * set, so loops and counts must test that flag.
 */
#include "game/battle/BattleDirector.h"

#include <algorithm>
#include <set>

#include "engine/async/Awaitables.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/battle/BattleConfig.h"
#include "game/battle/BattleSession.h"
#include "game/battle/BattleUnit.h"
#include "game/battle/BuffSystem.h"
#include "game/battle/CombatBase.h"
#include "game/battle/DamageCollection.h"
#include "game/battle/FxHolder.h"
#include "game/battle/FxMgr.h"
#include "game/battle/HealthBar.h"
#include "game/battle/SkillCaster.h"
#include "game/config/BuffInfo.h"
#include "game/config/ConfigMgr.h"
#include "game/config/MissileInfo.h"
#include "game/resources/ResPoolMgr.h"
#include "game/resources/SceneObjectPool.h"

namespace game {

ENG_REGISTER_COMPONENT(BattleDirector);

namespace {

// A pool can exist before its template has loaded, so finding it is not enough.
bool PoolReady(const std::string& name) {
    SceneObjectPool* p = ResPoolMgr::Instance().FindPool(name).Get();
    return p && p->hasTemplate();
}

// The director may be destroyed during a wait, so it is held by handle and looked up again after
// suspending instead of keeping the raw pointer.
eng::Task<void> Prepare(eng::Handle<BattleDirector> self, float timeout) {
    // The skills, buffs and missiles are rows of the config tables. (Awaitables are named
    // locals: g++ 12 destroys temporaries of a co_await expression twice.)
    eng::Until tables([] { return ConfigMgr::InitFinished(); });
    co_await tables;
    BattleDirector* d = self.Get();
    if (!d) co_return;
    d->PreparePools();
    // Copied out here so that the wait for the templates does not need the director.
    const std::vector<std::string> names = d->PoolNames();
    eng::Task<void> ghosts = FxMgr::Instance().LoadResAsync_CoupDeGrace();
    co_await ghosts;
    // The limit counts only from this point, not from the waits for tables and ghosts: with a
    // timeout of 5 s and ghosts ready at 12 s, the fight starts by about 17 s.
    const double until = eng::Time::time() + timeout;
    eng::Until templates([&names, until] {
        return eng::Time::time() > until || std::all_of(names.begin(), names.end(), PoolReady);
    });
    co_await templates;
    for (const auto& n : names)
        if (!PoolReady(n))
            eng::Log::Warning("BattleDirector: the effect " + n +
                              " is not ready; the fight starts without it");
    if (BattleDirector* dd = self.Get()) dd->BeginFight();
}

}  // namespace

void BattleDirector::Start() {
    CollectUnits();
    StartRoutine(Prepare(eng::Handle<BattleDirector>(this), prepareTimeout));
}

void BattleDirector::CollectUnits() {
    units_.clear();
    Unit proto;
    for (const auto& root : gameObject()->scene()->roots()) {
        std::vector<BattleUnit*> found;
        root->GetComponentsInChildren<BattleUnit>(found, false);
        for (BattleUnit* b : found) {
            auto* c = b->gameObject()->GetComponent<CombatBase>();
            if (!c) {
                eng::Log::Warning("BattleDirector: " + b->gameObject()->name() + " has no CombatBase");
                continue;
            }
            Unit u;
            u.combat = c;
            u.setup = b;
            // Seeds the countdown, so firstAttack is the delay before the first attack and
            // attackInterval applies from then on.
            u.timer = b->firstAttack;
            units_.push_back(u);
        }
    }
}

std::vector<std::string> BattleDirector::PoolNames() const {
    // A set, because units often share skills and effects, and each name needs waiting for only
    // once.
    std::set<std::string> names{FxMgr::_criticalDamagePath,  FxMgr::_normalDamagePath,
                                FxMgr::_playerHpBar,         FxMgr::_enemyHpBar,
                                FxMgr::NORMAL_ATTACK_SHAKER, FxMgr::PLAYER_ATK_SFX,
                                FxMgr::ARROW_MISSLE,         SkillCaster::NORMAL_HIT_FX};
    auto add = [&names](const RecordText& t) {
        if (t && !t->empty()) names.insert(*t);
    };
    for (const auto& u : units_) {
        const BattleUnit* setup = u.setup.Get();
        if (!setup) continue;
        for (int id : setup->skills) {
            auto skill = BattleConfig::Find<SkillInfo>(id);
            if (!skill) continue;
            add(skill->SpellEffect);
            // A skill without a matching missile or buff row simply adds no names for it.
            if (auto m = BattleConfig::Find<MissileInfo>(skill->Missile)) {
                add(m->MissilePrefab);
                add(m->HitEffect);
                add(m->Warning);
            }
            if (auto b = BattleConfig::Find<BuffInfo>(skill->Buff1Id)) add(b->BuffSpell);
        }
    }
    return {names.begin(), names.end()};
}

void BattleDirector::PreparePools() {
    FxMgr& fx = FxMgr::Instance();
    fx.TryLoadAll();
    fx.LoadResAsync_HPBars();
    fx.LoadResAsync_WarningArrow();
    ResPoolMgr::Instance().InitPool(SkillCaster::NORMAL_HIT_FX, 5);
    // Gathered across the units first, so a skill that several of them share is prepared once.
    std::set<int> skills;
    for (const auto& u : units_)
        if (const BattleUnit* s = u.setup.Get()) skills.insert(s->skills.begin(), s->skills.end());
    // Each pool once: preparing one again would only preload more copies.
    auto missing = [](const RecordText& name) {
        return name && !name->empty() && !ResPoolMgr::Instance().FindPool(*name);
    };
    for (int id : skills) {
        auto row = BattleConfig::Find<SkillInfo>(id);
        if (!row) continue;
        if (missing(row->SpellEffect)) fx.LoadResAsync_Skill(id);
        if (auto m = BattleConfig::Find<MissileInfo>(row->Missile)) {
            // The missile loader is used only when both effects lack a pool. The loop after it
            // checks again and creates whatever is still absent, for instance a hit effect whose
            // missile prefab already has its pool.
            if (missing(m->MissilePrefab) && missing(m->HitEffect)) fx.LoadResAsync_SkillMissle(row->Missile);
            for (const RecordText* name : {&m->MissilePrefab, &m->HitEffect})
                if (missing(*name)) ResPoolMgr::Instance().InitPool(**name, 5);
            if (missing(m->Warning)) ResPoolMgr::Instance().InitPool(*m->Warning, 1);
        }
        if (auto b = BattleConfig::Find<BuffInfo>(row->Buff1Id); b && missing(b->BuffSpell))
            fx.LoadResAsync_Buff(row->Buff1Id);
    }
}

void BattleDirector::BeginFight() {
    // A second call would add the skills and spawn the health bars again.
    if (fighting_) return;
    FxMgr& fx = FxMgr::Instance();
    for (auto& u : units_) {
        CombatBase* c = u.combat.Get();
        const BattleUnit* s = u.setup.Get();
        if (!c || !s) continue;
        for (int id : s->skills) SkillCaster::Instance().AddSkill(c, id);
        if (s->side == BattleUnit::Hero) {
            u.bar = fx.Spawn_Hpbar_Player(c);
            fx.AddPlayerAudioSource(c->gameObject());
        } else {
            u.bar = fx.Spawn_Hpbar_Enemy(c);
        }
    }
    fighting_ = true;
}

// A unit at 0 hit points still counts until TakeOut marks it; one whose object was destroyed stops
// counting without that.
int BattleDirector::Living(int side) const {
    int n = 0;
    for (const auto& u : units_)
        if (!u.out && u.combat && u.setup && u.setup->side == side) ++n;
    return n;
}

void BattleDirector::Update() {
    if (!fighting_) return;
    const float dt = eng::Time::deltaTime();
    for (auto& u : units_) {
        CombatBase* c = u.combat.Get();
        if (u.out || !c) continue;
        c->UpdateBuffs(dt);
        c->UpdatePassiveSkills(dt);
        u.timer -= dt;
        if (u.timer <= 0.f) {
            // The timer is set afresh rather than added to, so overshoot is dropped: at -0.1 with
            // an interval of 2 it becomes 2, not 1.9. A long frame therefore gives one attack,
            // never several.
            u.timer = u.setup ? u.setup->attackInterval : 2.f;
            AttackStep(u);
        }
    }
    // A separate pass after the attacks, so a unit whose hit points ran out earlier in this frame
    // still gets its attack step if it is due. Both sides can fall in the same frame.
    for (auto& u : units_) {
        CombatBase* c = u.combat.Get();
        if (!u.out && c && c->CurrentHitPoint() <= 0.f) TakeOut(u);
    }
    // The fight is over once a side has no unit standing.
    if (!decided_ && (Living(BattleUnit::Hero) == 0 || Living(BattleUnit::Monster) == 0)) {
        // Set first and never cleared here, so the result is reported once. If both sides are
        // empty no hero is left, and the fight counts as a defeat.
        decided_ = true;
        BattleSession::Instance().Decide(Living(BattleUnit::Hero) > 0, eng::Time::time());
    }
}

// Hands the skill caster every standing unit of the other side as a possible receiver; the nearest
// one only decides where the attacker faces. With no foe left, nothing is cast and no sound plays.
void BattleDirector::AttackStep(Unit& u) {
    CombatBase* c = u.combat.Get();
    const BattleUnit* s = u.setup.Get();
    if (!c || !s) return;
    DamageCollection collection;
    collection.Caster = UnitRef<ISkillCaster>(c);
    eng::Transform* nearest = nullptr;
    float best = 0.f;
    const glm::vec3 here = c->transform()->position();
    for (const auto& other : units_) {
        CombatBase* oc = other.combat.Get();
        if (other.out || !oc || !other.setup || other.setup->side == s->side) continue;
        collection.Recievers.emplace_back(static_cast<ISkillReceiver*>(oc));
        const glm::vec3 d = oc->transform()->position() - here;
        // Squared distance on the ground, ignoring height: an offset of (3, 5, 4) gives 9 + 16 =
        // 25. Only the comparison matters, so no root is taken.
        const float d2 = d.x * d.x + d.z * d.z;
        // Strictly less, so of two equally near foes the one earlier in units_ is kept.
        if (!nearest || d2 < best) {
            nearest = oc->transform();
            best = d2;
        }
    }
    if (!nearest) return;
    // Face the nearest foe, upright.
    const glm::vec3 target = nearest->position();
    c->transform()->LookAt({target.x, here.y, target.z});
    SkillCaster::Instance().CastSkill(collection);
    // Sounds that are not in the cache are skipped.
    if (!s->attackSound.empty() && FxMgr::Instance().playerSoundCache().count(s->attackSound))
        FxMgr::Instance().Spawn_PlayerAtkSfx(s->attackSound);
}

void BattleDirector::TakeOut(Unit& u) {
    CombatBase* c = u.combat.Get();
    // Must come before the count below, which would otherwise still include this unit. If the last
    // two monsters fall in one frame, the first sees one left and only the second leaves a ghost.
    u.out = true;
    if (!c) return;
    const bool lastMonster =
        u.setup && u.setup->side == BattleUnit::Monster && Living(BattleUnit::Monster) == 0;
    if (lastMonster) FxMgr::Instance().Spawn_CoupDeGrace(c->gameObject());
    BuffSystem::Instance().PositiveRecycelBuffs(c);
    // Effects attached to the unit go back to their pools before the unit leaves the scene.
    std::vector<FxHolder*> attached;
    c->gameObject()->GetComponentsInChildren<FxHolder>(attached, true);
    for (FxHolder* h : attached)
        if (h->fxState != FxHolder::FX_STATE::recyced) h->OnEndDispear();
    // Comes last, after the ghost, the buffs and the attached effects have been dealt with on the
    // still active unit.
    c->gameObject()->SetActive(false);
}

}  // namespace game
