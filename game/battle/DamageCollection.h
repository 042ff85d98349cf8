#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "game/battle/IBuffable.h"
#include "game/battle/ISkillCaster.h"
#include "game/battle/ISkillReceiver.h"
#include "game/battle/UnitRef.h"

namespace game {

class SkillEntity;

// What a caller hands the skill caster for one cast.
struct DamageCollection {
    // Candidate targets (usually all units).
    std::vector<UnitRef<ISkillReceiver>> Recievers;
    UnitRef<ISkillCaster> Caster;
    // The skill being cast; set by the caller or by the skill caster while it decides.
    std::shared_ptr<SkillEntity> CurrentSkill;
    std::uint64_t TotalValue = 0;
    bool isCritical = false;
    // A substitute source record; no rule fills it.
    UnitRef<IBuffable> CasterImposter;
};

}  // namespace game
