/*
 * Turns buffs applied to a unit into hit point changes, floating numbers and effects. AddTo is the
 * entry: a repeated id refreshes the buff already held, Damage and HpNow buffs act at once and are
 * not kept, and the others are stored in the unit's own list. UpdateBuff then advances that list,
 * and a tick runs from BuffEntity through the action set by SpecializeBuffFunction to TryDamageDot
 * and DoDamage. The working state lives in the units and their buffs.
 */
#include "game/battle/BuffSystem.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/battle/BattleConfig.h"
#include "game/battle/BuffEntity.h"
#include "game/battle/FxHolder.h"
#include "game/battle/FxMgr.h"
#include "game/battle/SkillIds.h"

namespace game {

namespace {
// Where a unit's numbers show: one unit above it.
bool NumberPoint(IBuffable* affector, glm::vec3& out) {
    eng::GameObject* go = affector ? affector->SelfThis() : nullptr;
    if (!go) return false;
    out = go->transform()->position() + glm::vec3(0.f, 1.f, 0.f);
    return true;
}
}  // namespace

int BuffSystem::ScaledAmount(int effectValPer, int attribute) {
    // Two single-precision steps, as the tables were tuned with; nearbyint rounds halves to even.
    const float per = static_cast<float>(effectValPer) * 0.0001f;
    // With 12500 and an attribute of 10 this is 1.25 × 10 = 12.5, which rounds to 12, while 13.5
    // would round to 14.
    const float v = per * static_cast<float>(attribute);
    return static_cast<int>(std::nearbyint(v));
}

void BuffSystem::AddTo(IBuffable* affector, const std::shared_ptr<BuffEntity>& buff) {
    if (!affector || !buff) return;
    auto& held = affector->BuffEntities();
    for (const auto& b : held) {
        // A match keeps the held entity with its own source and tick timer, and the new one is
        // dropped. Only the stack count and the times change.
        if (b->ConfigInfo.Id != buff->ConfigInfo.Id) continue;
        b->Heap += 1;
        ResetDuration(*b);
        return;
    }
    TryAddFx(*buff, affector);
    // The effect is started before this point because an instant buff leaves here and never enters
    // the list, so it cannot stack either.
    if (TryDamageOnce(*buff, affector)) return;
    held.push_back(buff);
    buff->OnAdd(affector);
    // A new buff has a RestTime of -999, and the next UpdateBuff would remove it at once if its
    // times were not set here.
    ResetDuration(*buff);
    SpecializeBuffFunction(buff, affector);
}

void BuffSystem::TryAddFx(BuffEntity& buff, IBuffable* affector) {
    if (FxHolder* h = buff.fxHolder.Get()) {
        h->OnSpawn();
        // Restarting raises the holder's serial, so the buff must take the new one or it could no
        // longer stop or return its effect.
        buff.fxSerial = h->SpawnSerial();
        return;
    }
    const std::string& spell = BattleConfig::Text(buff.ConfigInfo.BuffSpell);
    if (spell.empty()) return;
    FxHolder* h = FxMgr::Instance().Spawn_Fx(spell, 5.f);
    if (!h) return;
    if (eng::GameObject* go = affector->SelfThis()) {
        h->FollowTarget = go->transform();
        // Speed 0 makes the holder stick to the unit. The position is also set now, as the holder
        // itself moves only in its own Update.
        h->FollowSpeed = 0.f;
        h->transform()->SetPosition(go->transform()->position());
    }
    buff.fxHolder = h;
    buff.fxSerial = h->SpawnSerial();
}

bool BuffSystem::TryDamageOnce(BuffEntity& buff, IBuffable* affector) {
    const std::string& type = BattleConfig::Text(buff.ConfigInfo.EffectType);
    glm::vec3 at{0.f};
    if (type == BUFF_TYPE_Damage) {
        const int n = DoDamage(buff, affector);
        if (NumberPoint(affector, at))
            FxMgr::Instance().Spawn_DamageText(at, std::to_string(n), buff.hasCritical);
        return true;
    }
    if (type == BUFF_TYPE_Heal) {
        const int h = DoHeal(buff, affector);
        // DoHeal returns the healed amount negated, as it was applied, so the sign is removed for
        // display.
        if (NumberPoint(affector, at)) FxMgr::Instance().Spawn_HealText(at, std::to_string(std::abs(h)));
        return true;
    }
    return false;
}

bool BuffSystem::TryDamageDot(BuffEntity& buff, IBuffable* affector) {
    if (BattleConfig::Text(buff.ConfigInfo.EffectType) != BUFF_TYPE_Dot) return false;
    const int n = DoDamage(buff, affector);
    glm::vec3 at{0.f};
    if (NumberPoint(affector, at))
        FxMgr::Instance().Spawn_DamageText(at, std::to_string(n), buff.hasCritical);
    return true;
}

int BuffSystem::DoDamage(BuffEntity& buff, IBuffable* affector) {
    // The source may be gone by the time a lasting buff ticks, so it is resolved anew for each hit
    // rather than kept as a pointer.
    const int a = GetSourceAttr(buff.ConfigInfo, buff.Caster.Get(), affector);
    const int raw = ScaledAmount(buff.ConfigInfo.EffectValPer, a);
    // Defence is subtracted after scaling, and the floor of 0 keeps a strong defence from turning
    // a hit into a heal. A scaled 12 against defence 1 deals 11, and a scaled 1 against defence 3
    // deals 0.
    const int final = std::max(raw - affector->FinalDefence(), 0);
    affector->ApplyDamage(static_cast<float>(final), 0);
    return final;
}

int BuffSystem::DoHeal(BuffEntity& buff, IBuffable* affector) {
    const int a = GetSourceAttr(buff.ConfigInfo, buff.Caster.Get(), affector);
    const int h = ScaledAmount(buff.ConfigInfo.EffectValPer, a);
    // Healing uses the damage path with a negative value. Defence plays no part in it.
    affector->ApplyDamage(static_cast<float>(-h), 0);
    eng::Log::Info(fmt::format(" {0} 治疗 {1} 伤害", BattleConfig::Text(buff.ConfigInfo.Name), -h));
    return -h;
}

void BuffSystem::ResetDuration(BuffEntity& buff) {
    // The table holds milliseconds: a Duration of 3000 gives 3 s.
    buff.RestTime = static_cast<float>(buff.ConfigInfo.Duration) / 1000.f;
    buff.TriggerRate = static_cast<float>(buff.ConfigInfo.Rate) / 1000.f;
    eng::Log::Info(fmt::format("持续时间 {0}s  触发间隔{1}s", buff.RestTime, buff.TriggerRate));
}

int BuffSystem::GetSourceAttr(const BuffInfo& config, IBuffable* atker, IBuffable* atkee) {
    // The column picks whose attribute scales the buff: 1 reads the source unit, 2 the unit the
    // buff acts on.
    switch (config.AttSource) {
        case 1:
            if (!atker) {
                // The source left the battle (or never was a unit): it lends nothing.
                eng::Log::Warning("[BuffSystem] buff " + std::to_string(config.Id) + " has no source unit");
                return 0;
            }
            return GetAttr(config, atker);
        case 2:
            return GetAttr(config, atkee);
        default:
            eng::Log::Error("未取得任何属性");
            return -1;
    }
}

int BuffSystem::GetAttr(const BuffInfo& config, const IBuffable* getter) {
    const std::string& id = BattleConfig::Text(config.AttSourceID);
    if (id == "Atk") return getter->FinalAttack();
    if (id == "HPMaxBattle") return static_cast<int>(getter->MaxHitPoint());
    return -1;
}

void BuffSystem::SpecializeBuffFunction(const std::shared_ptr<BuffEntity>& buff, IBuffable*) {
    const int id = buff->ConfigInfo.Id;
    if (id != BuffId::AcidCloudBurn && id != BuffId::FistOfHeavenBurn) return;
    // The buff owns this action, so a shared pointer captured in it would keep the buff alive
    // forever.
    const std::weak_ptr<BuffEntity> weak = buff;
    buff->OnTriggerHandler = [weak](IBuffable* holder) {
        if (auto b = weak.lock()) BuffSystem::Instance().TryDamageDot(*b, holder);
    };
}

void BuffSystem::UpdateBuff(IBuffable* unit, float deltaTime) {
    auto& buffs = unit->BuffEntities();
    // Taken out first, finished after, so that a finish cannot disturb the list walk.
    std::vector<std::shared_ptr<BuffEntity>> gone;
    for (auto it = buffs.begin(); it != buffs.end();) {
        // The time is checked before this call's countdown, so a buff that drops below zero now
        // still gets this step and leaves on the next call. Exactly 0 still counts as running.
        if ((*it)->RestTime < 0.f) {
            gone.push_back(std::move(*it));
            it = buffs.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& b : gone) b->OnFinish(unit);
    for (std::size_t i = 0; i < buffs.size(); ++i) {
        // A tick may run code that changes the list. The index avoids stale iterators, and the
        // copy keeps the buff alive until its step is done.
        std::shared_ptr<BuffEntity> b = buffs[i];
        b->UpdateBuff(unit, deltaTime);
    }
}

void BuffSystem::PositiveRecycelBuffs(IBuffable* affector) {
    auto& buffs = affector->BuffEntities();
    for (const auto& b : buffs) {
        FxHolder* h = b->fxHolder.Get();
        // Effects go straight to their end action without fading. One already recycled, or
        // restarted for another user, is skipped so that it is not handed back twice or taken from
        // its new user.
        if (h && h->SpawnSerial() == b->fxSerial && h->fxState != FxHolder::FX_STATE::recyced)
            h->OnEndDispear();
    }
    buffs.clear();
}

}  // namespace game
