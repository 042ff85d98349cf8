#pragma once
#include <memory>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "game/battle/IBuffable.h"
#include "game/battle/ISkillCaster.h"
#include "game/battle/ISkillReceiver.h"
#include "game/battle/UnitRef.h"
#include "game/framework/MonoBase.h"

namespace game {

// A unit placed in the battle scene: it casts, can be aimed at and holds buffs. Every enabled
// unit is listed in SkillReceivers, in order of enabling.
class CombatBase : public MonoBase, public ISkillCaster, public ISkillReceiver, public IBuffable {
    ENG_COMPONENT(CombatBase)
public:
    static void Reflect(eng::Fields<CombatBase>& f) {
        f.Add("_currentHp", &CombatBase::_currentHp)
            .Add("_baseAtk", &CombatBase::_baseAtk)
            .Add("_baseDef", &CombatBase::_baseDef);
    }

    // Every enabled unit (shared by all units).
    static const std::vector<UnitRef<ISkillReceiver>>& SkillReceivers() { return s_skillReceivers; }

    std::vector<std::shared_ptr<SkillEntity>>& SkillEntities() override { return _skillEntities; }
    std::vector<std::shared_ptr<BuffEntity>>& BuffEntities() override { return _buffEntities; }
    int FinalAttack() const override { return 10; }
    int FinalDefence() const override { return 1; }
    float MaxHitPoint() const override { return 100.f; }
    float CurrentHitPoint() const override { return static_cast<float>(_currentHp); }
    int CurrentUnit() const override { return 0; }
    eng::GameObject* SelfThis() const override { return gameObject(); }

    // Hit points fall by the value truncated toward zero; a negative value heals. No bounds.
    void ApplyDamage(float finalDamageValue, int fightUnit) override;
    void UpdateBuffs(float deltaTime) override;
    void UpdatePassiveSkills(float deltaTime) override;

    void OnEnable() override;
    void OnDisable() override;

    int currentHp() const { return _currentHp; }
    void SetCurrentHp(int hp) { _currentHp = hp; }

private:
    static void ForgetAll();
    static inline std::vector<UnitRef<ISkillReceiver>> s_skillReceivers;

    std::vector<std::shared_ptr<SkillEntity>> _skillEntities;
    std::vector<std::shared_ptr<BuffEntity>> _buffEntities;
    int _currentHp = 100;
    int _baseAtk = 0;
    int _baseDef = 0;
};

}  // namespace game
