#pragma once
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "game/battle/DamageCollection.h"
#include "game/battle/ISkillCaster.h"
#include "game/battle/ISkillReceiver.h"
#include "game/battle/UnitRef.h"
#include "game/framework/Singleton.h"

namespace game {

class BuffEntity;
class IBuffable;
class SkillEntity;

// Who hits whom with what. It never changes hit points itself: every hit is a buff applied to
// the target with the caster as its source.
class SkillCaster : public Singleton<SkillCaster> {
public:
    using Receivers = std::vector<UnitRef<ISkillReceiver>>;

    // Attack counter, raised by every normal attack.
    int Combo = 0;

    void AddSkill(ISkillCaster* playerHasSkill, int skillId);
    void AddSkill(ISkillCaster* playerHasSkill, const std::string& skillId);

    // One attack step of collection.Caster against collection.Recievers.
    void CastSkill(DamageCollection& collection);
    // True when an archer shot replaced the step.
    bool CastRangedAttack(DamageCollection& collection);
    void CastNormalAttack(DamageCollection& collection);
    // The normal attack as a wave.
    void CastHaTo(DamageCollection& collection);
    void DoNormalAttack(ISkillCaster* attacker, ISkillReceiver* reciever);

    void CastSkillImmediate(DamageCollection& collection);
    void ApplyPassiveSkill(DamageCollection& collection);
    void AddBuff(IBuffable* hoder, const std::shared_ptr<BuffEntity>& buffEntity);
    void AddFx(const SkillEntity& skill, ISkillCaster* reciever);

    void UpdatePassiveSkills(ISkillCaster* caster, const Receivers& receivers, float deltaTime);
    static bool IsPassiveSkill(const SkillEntity& entity);
    void TrickPassiveSkill(DamageCollection& collection);

    // Target selection. Distances are between the units' positions; "front" means on the side
    // the caster faces. The radius forms take a float radius; the count form an int.
    static ISkillReceiver* SelectNearest(ISkillCaster* caster, const Receivers& targets, float rangeRadius,
                                         bool onlyFront = false);
    static Receivers SelectNearest(ISkillCaster* caster, const Receivers& targets, int count);
    static Receivers SelectFront(ISkillCaster* caster, const Receivers& targets, float radius = 1000.f);
    static Receivers SelectRange(ISkillCaster* caster, const Receivers& targets, float radius);
    static Receivers SelectRange(const glm::vec3& center, const Receivers& targets, float radius);
    static Receivers SelectRange(ISkillCaster* caster, const Receivers& targets, float radius, int maxCount);

    // Special skills.
    void Skill_1030_ArcherShot(DamageCollection& collection);
    void Skill_2014_Shockwave(DamageCollection& collection);
    void Skill_2001_Flash_Heal(DamageCollection& collection);
    void Skill_2004_Acid_Cloud(DamageCollection& collection);
    // False when no target was in range.
    bool Skill_2025_Fist_of_Heaven(DamageCollection& collection);
    void Skill_1032_ArcherShot_Triple(DamageCollection&) {}
    void Skill_1033_ArcherShot_Triple_Double(DamageCollection&) {}
    void Skill_1034_ArcherShot_Trace(DamageCollection&) {}
    void CastBuffSkill(DamageCollection&) {}

    // Makes a buff of the row with the source, and applies it (skipped when the target holds
    // no buffs or the row is missing).
    void ApplyBuff(int buffId, IBuffable* target, const UnitRef<ISkillCaster>& source, bool critical = false);
    void ApplyBuff(int buffId, ISkillReceiver* target, const UnitRef<ISkillCaster>& source,
                   bool critical = false);

    // The hit effect of a plain attack.
    inline static const std::string NORMAL_HIT_FX = "Fx_Hero_1001_ATK_Hit";
};

}  // namespace game
