#pragma once
#include <memory>
#include <vector>

namespace eng {
class GameObject;
}

namespace game {

class BuffEntity;

// A unit that holds buffs and takes damage.
class IBuffable {
public:
    virtual ~IBuffable() = default;
    virtual std::vector<std::shared_ptr<BuffEntity>>& BuffEntities() = 0;
    // Attack used by buffs whose source attribute is "Atk".
    virtual int FinalAttack() const = 0;
    // Subtracted from every damage hit.
    virtual int FinalDefence() const = 0;
    // Also the source attribute "HPMaxBattle".
    virtual float MaxHitPoint() const = 0;
    // In the magnitude step given by CurrentUnit.
    virtual float CurrentHitPoint() const = 0;
    // 0 = plain number, each step above is a factor of 1000.
    virtual int CurrentUnit() const = 0;
    virtual eng::GameObject* SelfThis() const = 0;
    virtual void UpdateBuffs(float deltaTime) = 0;
    // A negative value heals. Callers pass 0 as the magnitude step.
    virtual void ApplyDamage(float finalDamageValue, int fightUnit) = 0;
};

}  // namespace game
