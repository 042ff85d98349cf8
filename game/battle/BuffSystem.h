#pragma once
#include <memory>
#include <string>

#include "game/battle/IBuffable.h"
#include "game/config/BuffInfo.h"
#include "game/framework/Singleton.h"

namespace game {

class BuffEntity;

// All damage and healing of the battle: instant buffs act at once and show a number, lasting
// ones are kept on the unit, tick at their rate and go when their time is up.
class BuffSystem : public Singleton<BuffSystem> {
public:
    inline static const std::string BUFF_TYPE_Damage = "Damage";
    inline static const std::string BUFF_TYPE_Dot = "Dot";
    inline static const std::string BUFF_TYPE_Heal = "HpNow";
    int fx_count = 0;

    void AddTo(IBuffable* affector, const std::shared_ptr<BuffEntity>& buffEntity);
    void UpdateBuff(IBuffable* buffable, float deltaTime);

    void TryAddFx(BuffEntity& buff, IBuffable* affector);
    bool TryDamageOnce(BuffEntity& buff, IBuffable* affector);
    bool TryDamageDot(BuffEntity& buff, IBuffable* affector);
    int DoDamage(BuffEntity& buff, IBuffable* affector);
    int DoHeal(BuffEntity& buff, IBuffable* affector);
    void ResetDuration(BuffEntity& buffEntity);
    int GetSourceAttr(const BuffInfo& config, IBuffable* atker, IBuffable* atkee);
    static int GetAttr(const BuffInfo& config, const IBuffable* getter);
    void SpecializeBuffFunction(const std::shared_ptr<BuffEntity>& buffEntity, IBuffable* affector);
    // Hands every buff effect back and empties the unit's buffs.
    void PositiveRecycelBuffs(IBuffable* affector);

    // round-to-nearest (halves to even) of EffectValPer × 0.0001 × attribute, in single precision.
    static int ScaledAmount(int effectValPer, int attribute);
};

}  // namespace game
