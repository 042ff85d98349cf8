/*
 * Turns a unit's skills into buffs, missiles and effects; hits are delivered as buffs handed to
 * BuffSystem. CastSkill is the way in for attacks: an archer shot replaces everything else,
 * otherwise CastNormalAttack strikes the nearest receiver in front or sends a missile, and
 * shockwaves may follow. UpdatePassiveSkills runs beside it, counts the cooldowns down and
 * triggers passive skills through TrickPassiveSkill. A DamageCollection carries caster, receivers
 * and current skill through these calls. Missiles, arrows and enchantments act later, so their
 * handlers keep copies or handles and come back through SkillCaster::Instance().
 */
#include "game/battle/SkillCaster.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include <glm/gtx/norm.hpp>

#include "engine/async/Awaitables.h"
#include "engine/async/Scheduler.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/battle/BattleConfig.h"
#include "game/battle/BuffEntity.h"
#include "game/battle/BuffSystem.h"
#include "game/battle/FxHolder.h"
#include "game/battle/FxMgr.h"
#include "game/battle/IBuffable.h"
#include "game/battle/SkillEnchantment.h"
#include "game/battle/SkillEntity.h"
#include "game/battle/SkillIds.h"
#include "game/battle/SkillMissle.h"
#include "game/config/MissileInfo.h"

namespace game {

namespace {

eng::GameObject* ObjectOf(const ISkillCaster* c) {
    return c ? c->SelfThis() : nullptr;
}
eng::GameObject* ObjectOf(const ISkillReceiver* r) {
    return r ? r->SelfThis() : nullptr;
}

// Caster and receiver are separate interfaces of what may be one unit, and their pointers can then
// differ in address, so the comparison goes through UnitIdentity.
bool IsSelf(const ISkillCaster* caster, const ISkillReceiver* target) {
    return UnitIdentity(caster) == UnitIdentity(target);
}

bool InFront(const eng::Transform* caster, const glm::vec3& target) {
    // Half of the space counts as front, including a target exactly beside the caster: with
    // forward (0,0,1) and an offset of (3,0,0) the product is 0 and passes.
    return glm::dot(target - caster->position(), caster->forward()) >= 0.f;
}

// The arrow of an archer shot, dropped once its warning has run long enough.
eng::Task<void> DropArrow(float wait, UnitRef<ISkillCaster> caster, SkillCaster::Receivers targets,
                          MissileInfo row, int buffId, eng::Handle<FxHolder> marker,
                          std::uint32_t markerSerial, glm::vec3 spot, float fall) {
    // The parameters are taken by value, because the coroutine outlives the call that started it
    // and references could dangle after this wait.
    co_await eng::Seconds(wait);
    // The marker shows where the arrow lands for as long as it serves this shot.
    if (FxHolder* m = marker.Get();
        m && m->SpawnSerial() == markerSerial && m->fxState == FxHolder::FX_STATE::playing)
        spot = m->transform()->position();
    SkillMissle* arrow = FxMgr::Instance().Spawn_SkillMissle(FxMgr::ARROW_MISSLE);
    if (!arrow) co_return;
    arrow->ConfigInfo = row;
    arrow->Init(caster.Get(), targets, false);
    arrow->MissleStyle = SkillMissle::MISSLE_STYLE::from_above;
    arrow->Speed = static_cast<float>(row.FlySpeed);
    arrow->RestTime = fall;
    arrow->OnHitHandler = [buffId](ISkillCaster* c, ISkillReceiver* r) {
        SkillCaster::Instance().ApplyBuff(buffId, r, UnitRef<ISkillCaster>(c));
    };
    eng::Transform* t = arrow->transform();
    // Speed times fall is the way covered in fall seconds: at 20 and 0.5 s the arrow starts 10
    // units above the spot.
    t->SetPosition(spot + t->up() * arrow->Speed * fall);
}

}  // namespace

void SkillCaster::AddSkill(ISkillCaster* unit, const std::string& skillId) {
    AddSkill(unit, ConfigMgr::ParseIntCell(skillId));
}

void SkillCaster::AddSkill(ISkillCaster* unit, int skillId) {
    if (!unit) return;
    const SkillEntity probe(skillId);
    if (!probe.HasConfig()) return;
    auto& list = unit->SkillEntities();
    // The duplicate check comes before the active skill is replaced, so adding a skill the unit
    // already has changes nothing.
    for (const auto& s : list)
        if (s->ConfigInfo.Id == probe.ConfigInfo.Id) return;
    // A new active skill pushes out the old one; skills outside IsActive stay.
    if (SkillId::IsActive(skillId))
        std::erase_if(list, [](const auto& s) { return SkillId::IsActive(s->ConfigInfo.Id); });
    auto skill = std::make_shared<SkillEntity>(probe.ConfigInfo);
    list.push_back(skill);
    const UnitRef<ISkillCaster> self(unit);
    // Trigger 7 takes effect on being added: its buff goes to the unit itself. A unit that is not
    // IBuffable gives a null target, which ApplyBuff ignores.
    if (skill->ConfigInfo.Trigger == 7)
        ApplyBuff(skill->ConfigInfo.Buff1Id, dynamic_cast<IBuffable*>(unit), self);
    if (skill->ConfigInfo.Id == SkillId::AcidCloud) AddFx(*skill, unit);
}

void SkillCaster::AddFx(const SkillEntity& skill, ISkillCaster* reciever) {
    if (skill.ConfigInfo.Id != SkillId::AcidCloud) return;
    eng::GameObject* owner = ObjectOf(reciever);
    if (!owner) return;
    FxHolder* fx =
        FxMgr::Instance().Spawn_Fx(BattleConfig::Text(skill.ConfigInfo.SpellEffect), FxMgr::kUnlimited);
    if (!fx) return;
    fx->transform()->SetParent(owner->transform(), false);
    fx->transform()->localPosition = glm::vec3(0.f);
}

void SkillCaster::ApplyBuff(int buffId, IBuffable* target, const UnitRef<ISkillCaster>& source,
                            bool critical) {
    if (!target) return;
    auto buff = std::make_shared<BuffEntity>(buffId);
    if (!buff->HasConfig()) return;
    // Source and critical mark are set before AddBuff, so the buff is complete when BuffSystem
    // receives it.
    buff->GetCaster(source);
    buff->hasCritical = critical;
    AddBuff(target, buff);
}

void SkillCaster::ApplyBuff(int buffId, ISkillReceiver* target, const UnitRef<ISkillCaster>& source,
                            bool critical) {
    // A cast across to the other interface; a receiver that cannot hold buffs becomes null and is
    // skipped.
    ApplyBuff(buffId, dynamic_cast<IBuffable*>(target), source, critical);
}

void SkillCaster::AddBuff(IBuffable* hoder, const std::shared_ptr<BuffEntity>& buffEntity) {
    BuffSystem::Instance().AddTo(hoder, buffEntity);
}

void SkillCaster::CastSkill(DamageCollection& c) {
    ISkillCaster* caster = c.Caster.Get();
    if (!caster) return;
    // A true result ends the attack even when the shot found no target, so a unit with an archer
    // shot has no close attack to fall back on.
    if (CastRangedAttack(c)) return;
    const auto& skills = caster->SkillEntities();
    auto attack = std::find_if(skills.begin(), skills.end(),
                               [](const auto& s) { return s->ConfigInfo.SkillType == 1; });
    if (attack == skills.end()) {
        CastNormalAttack(c);
        return;
    }
    // CastRangedAttack has left CurrentSkill at the last skill it looked at, so it is set anew.
    // The shared pointer also keeps the skill alive for the Shake check below if a hit changes the
    // list.
    c.CurrentSkill = *attack;
    CastNormalAttack(c);
    if (c.CurrentSkill->ConfigInfo.Shake > 0 && caster->SelfThis())
        FxMgr::Instance().Spawn_Shaker_NormalAttack(caster->SelfThis()->transform()->position());
    // A copy: a hit may not change the list, but a wave must not see a half-walked one either.
    const auto waves = caster->SkillEntities();
    for (const auto& s : waves) {
        if (s->ConfigInfo.SkillType != 8) continue;
        DamageCollection fresh;
        fresh.Recievers = c.Recievers;
        fresh.Caster = c.Caster;
        fresh.CurrentSkill = s;
        Skill_2014_Shockwave(fresh);
    }
}

bool SkillCaster::CastRangedAttack(DamageCollection& c) {
    ISkillCaster* caster = c.Caster.Get();
    if (!caster) return false;
    for (const auto& s : caster->SkillEntities()) {
        c.CurrentSkill = s;
        if (s->ConfigInfo.Id == SkillId::ArcherShot) {
            Skill_1030_ArcherShot(c);
            return true;
        }
    }
    return false;
}

void SkillCaster::CastNormalAttack(DamageCollection& c) {
    ISkillCaster* caster = c.Caster.Get();
    if (!caster) return;
    // An active skill with SkillChange 1000 turns the blow into a missile; the receivers are then
    // not examined here and may be empty.
    for (const auto& s : caster->SkillEntities()) {
        if (SkillId::IsActive(s->ConfigInfo.Id) && s->ConfigInfo.SkillChange == 1000) {
            CastHaTo(c);
            return;
        }
    }
    if (c.Recievers.empty()) {
        eng::Log::Info("没有攻击目标");
        return;
    }
    // The target must be strictly nearer than 20 units and in the front half. With no such target
    // nothing is struck and Combo stays as it is.
    if (ISkillReceiver* t = SelectNearest(caster, c.Recievers, 20.f, true))
        DoNormalAttack(caster, t);
    else
        eng::Log::Info("攻击范围内没有敌人");
}

void SkillCaster::CastHaTo(DamageCollection& c) {
    ISkillCaster* caster = c.Caster.Get();
    eng::GameObject* from = ObjectOf(caster);
    if (!from) return;
    const auto& skills = caster->SkillEntities();
    auto wave = std::find_if(skills.begin(), skills.end(), [](const auto& s) {
        return SkillId::IsActive(s->ConfigInfo.Id) && s->ConfigInfo.SkillChange == 1000;
    });
    if (wave == skills.end()) return;
    SkillMissle* m = FxMgr::Instance().Spawn_SkillMissle((*wave)->ConfigInfo.Missile);
    if (!m) return;
    m->transform()->SetPosition(from->transform()->position());
    m->transform()->SetRotation(from->transform()->rotation());
    m->Init(caster, c.Recievers, true, 2);
    // Whatever the missile hits gets a full normal attack, with its own roll for a critical hit
    // and its own step of Combo.
    m->OnHitHandler = [](ISkillCaster* a, ISkillReceiver* r) {
        SkillCaster::Instance().DoNormalAttack(a, r);
    };
    m->isDispearImmeidate = true;
}

void SkillCaster::DoNormalAttack(ISkillCaster* attacker, ISkillReceiver* reciever) {
    if (!attacker || !reciever) return;
    // Clamped before counting: 0 becomes 2, and 10000 falls back to 9999 and rises to 10000 again,
    // so the count stops there.
    Combo = std::clamp(Combo, 1, 9999) + 1;
    const UnitRef<ISkillCaster> source(attacker);
    // Skills by type, visited from the highest type down.
    std::map<int, std::vector<std::shared_ptr<SkillEntity>>, std::greater<>> groups;
    // The groups hold the skills by shared pointer, so a buff that changes the unit's list does
    // not disturb the walk below.
    for (const auto& s : attacker->SkillEntities()) groups[s->ConfigInfo.SkillType].push_back(s);
    bool critical = false;
    for (const auto& [type, skills] : groups) {
        // Type 7 comes before type 1 in this order, so a critical hit takes the place of the
        // normal one.
        if (critical) break;
        if (type == 7) {
            for (const auto& s : skills) {
                if (s->ConfigInfo.UseRule != 9) continue;
                // TriggerProb counts in ten-thousandths: 2500 succeeds about one time in four. The
                // first skill to succeed ends the rolls.
                const int r = eng::Random::Range(0, 10000);
                if (r < s->ConfigInfo.TriggerProb) {
                    ApplyBuff(s->ConfigInfo.Buff1Id, reciever, source, true);
                    critical = true;
                    break;
                }
            }
        } else if (type == 1) {
            auto* target = dynamic_cast<IBuffable*>(reciever);
            if (!target) continue;
            // Of several type 1 skills the last in the list counts. A group exists once something
            // was pushed into it, so back() has an element.
            ApplyBuff(skills.back()->ConfigInfo.Buff1Id, target, source, false);
            if (FxHolder* fx = FxMgr::Instance().Spawn_SkillMissleHit(NORMAL_HIT_FX);
                fx && reciever->SelfThis())
                fx->transform()->SetPosition(reciever->SelfThis()->transform()->position());
        }
    }
}

void SkillCaster::CastSkillImmediate(DamageCollection& c) {
    ISkillCaster* caster = c.Caster.Get();
    if (!caster || !c.CurrentSkill) return;
    ApplyBuff(c.CurrentSkill->ConfigInfo.Buff1Id, dynamic_cast<IBuffable*>(caster), c.Caster);
}

void SkillCaster::ApplyPassiveSkill(DamageCollection& c) {
    CastSkillImmediate(c);
}

bool SkillCaster::IsPassiveSkill(const SkillEntity& entity) {
    return entity.ConfigInfo.SkillType == 4;
}

void SkillCaster::UpdatePassiveSkills(ISkillCaster* caster, const Receivers& receivers, float deltaTime) {
    if (!caster) return;
    auto& skills = caster->SkillEntities();
    // Walked by index with a copy of the pointer, since a triggered skill that changes the list
    // would invalidate iterators.
    for (std::size_t i = 0; i < skills.size(); ++i) {
        const std::shared_ptr<SkillEntity> s = skills[i];
        // Strictly below zero, and tested before this frame's time is taken off: a cooldown of
        // 0.05 in a frame of 0.1 ends at -0.05 and triggers in the next frame.
        if (IsPassiveSkill(*s) && s->ColdDown() < 0.f) {
            DamageCollection c;
            c.Caster = UnitRef<ISkillCaster>(caster);
            c.Recievers = receivers;
            c.CurrentSkill = s;
            TrickPassiveSkill(c);
        }
        s->SetColdDown(s->ColdDown() - deltaTime);
    }
}

void SkillCaster::TrickPassiveSkill(DamageCollection& c) {
    SkillEntity& s = *c.CurrentSkill;
    switch (s.ConfigInfo.Id) {
        case SkillId::FlashHeal:
            Skill_2001_Flash_Heal(c);
            s.ResetCD();
            break;
        case SkillId::AcidCloud:
            Skill_2004_Acid_Cloud(c);
            s.ResetCD(0.25f);
            break;
        case SkillId::Stillness:
            break;
        case SkillId::FistOfHeaven:
            // Without a target in range the cooldown is not reset, so the skill tries again in the
            // next frame.
            if (Skill_2025_Fist_of_Heaven(c)) s.ResetCD(0.25f);
            break;
        default:
            s.ResetCD();
            break;
    }
}

ISkillReceiver* SkillCaster::SelectNearest(ISkillCaster* caster, const Receivers& targets, float rangeRadius,
                                           bool onlyFront) {
    eng::GameObject* from = ObjectOf(caster);
    if (!from) return nullptr;
    const eng::Transform* ct = from->transform();
    const glm::vec3 c = ct->position();
    // Squared distances save the root. An infinite radius stays infinite when squared and lets
    // finite distances through, as the archer shot relies on.
    const float limit = rangeRadius * rangeRadius;
    ISkillReceiver* best = nullptr;
    float bestD = 0.f;
    for (const auto& ref : targets) {
        ISkillReceiver* t = ref.Get();
        eng::GameObject* to = ObjectOf(t);
        if (!to || IsSelf(caster, t)) continue;
        const glm::vec3 p = to->transform()->position();
        const float d = glm::distance2(c, p);
        // Exactly on the radius is out here, whereas SelectFront and SelectRange include it;
        // written as a negation, the test also drops a NaN distance.
        if (!(d < limit)) continue;
        if (onlyFront && !InFront(ct, p)) continue;
        if (!best || d < bestD) {
            best = t;
            bestD = d;
        }
    }
    return best;
}

SkillCaster::Receivers SkillCaster::SelectNearest(ISkillCaster* caster, const Receivers& targets, int count) {
    eng::GameObject* from = ObjectOf(caster);
    if (!from || count <= 0) return {};
    const glm::vec3 c = from->transform()->position();
    std::vector<std::pair<float, UnitRef<ISkillReceiver>>> ranked;
    for (const auto& ref : targets) {
        eng::GameObject* to = ObjectOf(ref.Get());
        // Unlike the other nearest search, this one does not leave out the caster, which would be
        // ranked at distance 0 if listed.
        if (to) ranked.emplace_back(glm::distance2(c, to->transform()->position()), ref);
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    Receivers out;
    for (std::size_t i = 0; i < ranked.size() && static_cast<int>(i) < count; ++i)
        out.push_back(ranked[i].second);
    return out;
}

SkillCaster::Receivers SkillCaster::SelectFront(ISkillCaster* caster, const Receivers& targets,
                                                float radius) {
    eng::GameObject* from = ObjectOf(caster);
    if (!from) return {};
    const eng::Transform* ct = from->transform();
    const glm::vec3 c = ct->position();
    Receivers out;
    for (const auto& ref : targets) {
        ISkillReceiver* t = ref.Get();
        eng::GameObject* to = ObjectOf(t);
        if (!to || IsSelf(caster, t)) continue;
        const glm::vec3 p = to->transform()->position();
        if (InFront(ct, p) && glm::distance2(c, p) <= radius * radius) out.push_back(ref);
    }
    return out;
}

SkillCaster::Receivers SkillCaster::SelectRange(ISkillCaster* caster, const Receivers& targets,
                                                float radius) {
    eng::GameObject* from = ObjectOf(caster);
    if (!from) return {};
    return SelectRange(from->transform()->position(), targets, radius);
}

SkillCaster::Receivers SkillCaster::SelectRange(const glm::vec3& center, const Receivers& targets,
                                                float radius) {
    Receivers out;
    for (const auto& ref : targets) {
        eng::GameObject* to = ObjectOf(ref.Get());
        // The caster can be among the results, so callers that must spare it check IsSelf
        // themselves.
        if (to && glm::distance2(center, to->transform()->position()) <= radius * radius) out.push_back(ref);
    }
    return out;
}

SkillCaster::Receivers SkillCaster::SelectRange(ISkillCaster* caster, const Receivers& targets, float radius,
                                                int maxCount) {
    eng::GameObject* from = ObjectOf(caster);
    if (!from) return {};
    const glm::vec3 c = from->transform()->position();
    Receivers out;
    for (const auto& ref : targets) {
        // Stops after the first maxCount matches in list order, which need not be the nearest.
        if (static_cast<int>(out.size()) >= maxCount) break;
        ISkillReceiver* t = ref.Get();
        eng::GameObject* to = ObjectOf(t);
        if (!to || IsSelf(caster, t)) continue;
        if (glm::distance2(c, to->transform()->position()) <= radius * radius) out.push_back(ref);
    }
    return out;
}

void SkillCaster::Skill_1030_ArcherShot(DamageCollection& c) {
    ISkillCaster* caster = c.Caster.Get();
    if (!caster || !c.CurrentSkill) return;
    const SkillInfo& skill = c.CurrentSkill->ConfigInfo;
    ISkillReceiver* target =
        SelectNearest(caster, c.Recievers, std::numeric_limits<float>::infinity(), false);
    if (!target || !target->SelfThis()) return;
    auto row = BattleConfig::Find<MissileInfo>(skill.Missile);
    if (!row) {
        eng::Log::Error("[SkillCaster] no row " + std::to_string(skill.Missile) + " in table Missile");
        return;
    }
    FxHolder* marker = FxMgr::Instance().Spawn_ArrowWarning(skill.Missile, target->SelfThis()->transform());
    if (!marker) return;
    // Milliseconds to seconds: a LifeTime of 500 gives a fall of 0.5 s.
    const float fall = static_cast<float>(row->LifeTime) * 0.001f;
    float wait = 0.f;
    if (std::isinf(marker->Duration)) {
        // A marker that follows its target has no end of its own: the arrow comes after the row's
        // warning time and the marker goes as the arrow lands.
        wait = std::max(static_cast<float>(row->Delay) * 0.001f - fall, 0.f);
        // With a Delay of 2000 and a fall of 0.5 s, the wait is 1.5 s and the marker gets 2 s.
        // Without this line its Duration would remain infinite.
        marker->Duration = wait + fall;
    } else if (fall < marker->Duration) {
        // With a marker of 2 s and a fall of 0.5 s, the arrow is dropped after 1.5 s, so both end
        // together.
        wait = marker->Duration - fall;
    } else {
        // The fall takes at least as long as the marker lasts: the arrow drops without a wait and
        // the marker is stretched to match.
        marker->Duration = fall;
    }
    // The serial goes along with the handle, because a pooled marker may be alive but serving
    // another shot by then.
    eng::StartDetached(DropArrow(wait, c.Caster, c.Recievers, *row, skill.Buff1Id,
                                 eng::Handle<FxHolder>(marker), marker->SpawnSerial(),
                                 marker->transform()->position(), fall));
}

void SkillCaster::Skill_2014_Shockwave(DamageCollection& c) {
    ISkillCaster* caster = c.Caster.Get();
    eng::GameObject* from = ObjectOf(caster);
    if (!from || !c.CurrentSkill) return;
    const int buffId = c.CurrentSkill->ConfigInfo.Buff1Id;
    SkillMissle* m = FxMgr::Instance().Spawn_SkillMissle(c.CurrentSkill->ConfigInfo.Missile);
    if (!m) return;
    m->transform()->SetPosition(from->transform()->position());
    m->transform()->SetRotation(from->transform()->rotation());
    m->Init(caster, c.Recievers, true, 99);
    // The id is captured by value, as the handler runs on a later hit, when c may be gone.
    m->OnHitHandler = [buffId](ISkillCaster* a, ISkillReceiver* r) {
        SkillCaster::Instance().ApplyBuff(buffId, r, UnitRef<ISkillCaster>(a));
    };
}

void SkillCaster::Skill_2001_Flash_Heal(DamageCollection& c) {
    ISkillCaster* caster = c.Caster.Get();
    eng::GameObject* owner = ObjectOf(caster);
    if (!owner || !c.CurrentSkill) return;
    const SkillInfo& skill = c.CurrentSkill->ConfigInfo;
    if (FxHolder* fx = FxMgr::Instance().Spawn_Fx(BattleConfig::Text(skill.SpellEffect), 3.f)) {
        fx->transform()->SetParent(owner->transform(), false);
        fx->transform()->localPosition = glm::vec3(0.f);
    }
    // Outside the if: the buff is given even when its effect could not be spawned.
    ApplyBuff(skill.Buff1Id, dynamic_cast<IBuffable*>(caster), c.Caster);
}

void SkillCaster::Skill_2004_Acid_Cloud(DamageCollection& c) {
    ISkillCaster* caster = c.Caster.Get();
    if (!caster || !c.CurrentSkill) return;
    const SkillInfo& skill = c.CurrentSkill->ConfigInfo;
    for (const auto& ref : SelectRange(caster, c.Recievers, static_cast<float>(skill.AtkRange))) {
        ISkillReceiver* t = ref.Get();
        if (!t || IsSelf(caster, t)) continue;
        ApplyBuff(skill.Buff1Id, t, c.Caster);
    }
}

bool SkillCaster::Skill_2025_Fist_of_Heaven(DamageCollection& c) {
    ISkillCaster* caster = c.Caster.Get();
    if (!caster || !c.CurrentSkill) return false;
    const SkillInfo skill = c.CurrentSkill->ConfigInfo;
    const Receivers inRange = SelectRange(caster, c.Recievers, static_cast<float>(skill.AtkRange), 1);
    ISkillReceiver* target = inRange.empty() ? nullptr : inRange.front().Get();
    // False tells TrickPassiveSkill to leave the cooldown alone; a missing enchantment below
    // returns true and spends it.
    if (!target || !target->SelfThis()) return false;
    SkillEnchantment* e = FxMgr::Instance().Spawn_SkillEnchantment(BattleConfig::Text(skill.SpellEffect));
    if (!e) return true;
    e->transform()->SetPosition(target->SelfThis()->transform()->position());
    e->TriggerWaves = skill.Multiple;
    e->TriggerInterval = static_cast<float>(skill.MultDelay) * 0.001f;
    // The enchantment stores the handler, so it is captured as a handle and checked at each wave;
    // the receivers are copied because c does not outlive the cast.
    const eng::Handle<SkillEnchantment> self(e);
    const UnitRef<ISkillCaster> source = c.Caster;
    const Receivers receivers = c.Recievers;
    const float range = static_cast<float>(skill.DamRange);
    const int buffId = skill.Buff1Id;
    e->TriggerHandler = [self, source, receivers, range, buffId] {
        SkillEnchantment* ench = self.Get();
        ISkillCaster* from = source.Get();
        if (!ench || !from) return;
        // Each wave searches anew around the enchantment, so listed units that walked in are hit
        // and those that left are spared; the first target only chose the place.
        for (const auto& ref : SelectRange(ench->transform()->position(), receivers, range)) {
            ISkillReceiver* t = ref.Get();
            if (!t || IsSelf(from, t)) continue;
            SkillCaster::Instance().ApplyBuff(buffId, t, source);
        }
    };
    // Called last, when place, waves and handler are set.
    e->OnSpawn();
    return true;
}

}  // namespace game
