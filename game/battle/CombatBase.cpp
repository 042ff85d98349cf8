/*
 * Connects a scene unit to the shared battle systems. Enabling and disabling keep the static
 * receiver list current, and UpdatePassiveSkills hands that list to SkillCaster as the possible
 * targets. Buff updates go to BuffSystem, whose damage and healing come back through ApplyDamage.
 */
#include "game/battle/CombatBase.h"

#include <algorithm>

#include "game/battle/BuffEntity.h"
#include "game/battle/BuffSystem.h"
#include "game/battle/SkillCaster.h"
#include "game/battle/SkillEntity.h"
#include "game/framework/Singleton.h"

namespace game {

ENG_REGISTER_COMPONENT(CombatBase);

void CombatBase::ForgetAll() {
    s_skillReceivers.clear();
}

void CombatBase::OnEnable() {
    // The static local makes this run once for all units, so the list's reset is registered a
    // single time.
    static const bool registered = (detail::RegisterSingletonReset(&ForgetAll), true);
    (void)registered;
    s_skillReceivers.emplace_back(static_cast<ISkillReceiver*>(this));
}

void CombatBase::OnDisable() {
    // Identity is compared instead of the pointer held, since one unit has several base classes
    // with different addresses.
    const void* self = UnitIdentity(static_cast<ISkillReceiver*>(this));
    // Entries of units destroyed without a disable call go as well.
    std::erase_if(s_skillReceivers, [self](const UnitRef<ISkillReceiver>& r) {
        const void* id = r.Identity();
        return !id || id == self;
    });
}

void CombatBase::ApplyDamage(float finalDamageValue, int /*fightUnit*/) {
    const int next = _currentHp - static_cast<int>(finalDamageValue);
    // A heal fills up to the maximum and never beyond it.
    const int cap = static_cast<int>(MaxHitPoint());
    // At 95 of 100, a value of -10 gives 105 and is cut to 100. The outer max keeps a unit already
    // above the maximum from losing points to a heal. Damage has no floor and can go below 0.
    _currentHp = finalDamageValue < 0.f ? std::max(_currentHp, std::min(next, cap)) : next;
}

void CombatBase::UpdateBuffs(float deltaTime) {
    BuffSystem::Instance().UpdateBuff(this, deltaTime);
}

void CombatBase::UpdatePassiveSkills(float deltaTime) {
    SkillCaster::Instance().UpdatePassiveSkills(this, s_skillReceivers, deltaTime);
}

}  // namespace game
