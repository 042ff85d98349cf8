/*
 * Loads a skill's row by id and converts its SkillCD from milliseconds to seconds; nothing here
 * counts the cooldown down.
 */
#include "game/battle/SkillEntity.h"

#include "engine/core/Log.h"
#include "game/battle/BattleConfig.h"

namespace game {

SkillEntity::SkillEntity(int id) : SkillEntity(std::to_string(id)) {}

SkillEntity::SkillEntity(const std::string& id) {
    if (auto row = BattleConfig::Find<SkillInfo>(id)) {
        ConfigInfo = std::move(*row);
    } else {
        found_ = false;
        eng::Log::Error("[SkillEntity] no row " + id + " in table " + std::string(TABLE_NAME));
    }
}

SkillEntity::SkillEntity(SkillInfo info) : ConfigInfo(std::move(info)) {}

void SkillEntity::ResetCD() {
    _coldDown = static_cast<float>(ConfigInfo.SkillCD) * 0.001f;
}

void SkillEntity::ResetCD(float min) {
    // With min 2, a SkillCD of 1500 still gives 1.5 seconds, so min is a substitute for 0, not a
    // lower bound.
    _coldDown = ConfigInfo.SkillCD == 0 ? min : static_cast<float>(ConfigInfo.SkillCD) * 0.001f;
}

}  // namespace game
