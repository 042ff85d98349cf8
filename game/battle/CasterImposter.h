#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "game/battle/DetachedUnit.h"
#include "game/battle/IBuffable.h"
#include "game/battle/ISkillCaster.h"

namespace game {

// A copy of a caster's attack, defence and final position that can stand where a unit is
// expected, for instance as the source of a buff whose caster may be gone. Only the copied
// values are supported; every other member throws NotImplementedError. Make it with
// std::make_shared so that references to it keep it alive.
class CasterImposter : public DetachedUnit, public ISkillCaster, public IBuffable {
public:
    int FinalAttack() const override { return _clonedAttack; }
    void SetFinalAttack(int v) { _clonedAttack = v; }
    int FinalDefence() const override { return _clonedDefence; }
    void SetFinalDefence(int v) { _clonedDefence = v; }
    glm::vec3 FinalWorldPos() const { return _finalPos; }
    void SetFinalWorldPos(const glm::vec3& p) { _finalPos = p; }

    std::vector<std::shared_ptr<BuffEntity>>& BuffEntities() override;
    std::uint64_t BaseAttack() const;
    void SetBaseAttack(std::uint64_t v);
    std::uint64_t AdditionalAttack() const;
    void SetAdditionalAttack(std::uint64_t v);
    std::uint64_t AttackFixRate() const;
    void SetAttackFixRate(std::uint64_t v);
    std::uint64_t BaseDefence() const;
    void SetBaseDefence(std::uint64_t v);
    std::uint64_t AdditionalDefence() const;
    void SetAdditionalDefence(std::uint64_t v);
    std::uint64_t DefenceFixRate() const;
    void SetDefenceFixRate(std::uint64_t v);
    float MaxHitPoint() const override;
    float CurrentHitPoint() const override;
    int CurrentUnit() const override;
    std::uint64_t AdditionalHitPoint() const;
    void SetAdditionalHitPoint(std::uint64_t v);
    std::uint64_t HitPointFixRate() const;
    void SetHitPointFixRate(std::uint64_t v);
    eng::GameObject* SelfThis() const override;
    std::vector<std::shared_ptr<SkillEntity>>& SkillEntities() override;
    void ApplyDamage(float finalDamageValue, int fightUnit) override;
    std::shared_ptr<IBuffable> GetCloneData() const;
    void UpdateBuffs(float deltaTime) override;
    void UpdatePassiveSkills(float deltaTime) override;

private:
    int _clonedAttack = 0;
    int _clonedDefence = 0;
    glm::vec3 _finalPos{0.f};
};

}  // namespace game
