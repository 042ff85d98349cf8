/*
 * Maps the "EquipSkill" table to a record with one member per known column. The member type
 * matters to the loader: integer members go through ConfigMgr::ParseIntCell, the others keep the
 * cell's characters.
 */
#pragma once
#include <cstdint>
#include <string_view>
#include <tuple>

#include "game/config/RecordFields.h"

namespace game {

// Row of the "EquipSkill" table; no part of the game reads this table yet.
struct EquipSkillInfo {
    // A cell " 12 " gives 12, while "12a" or an empty cell gives 0, which cannot be told from a
    // real 0 afterwards.
    std::int32_t Id = 0;
    RecordText EquipSkillDecs;
    std::int32_t SkillGroup = 0;
    std::int32_t Weight = 0;
    RecordText SkillVal;
    std::int32_t BaseSkill = 0;
    RecordText SkillUpLv;
    std::int32_t SkillUpVal = 0;

    static constexpr std::string_view RecordName = "EquipSkillInfo";
    static constexpr std::string_view TableName = "EquipSkill";
    // Holds pointers to members, not values, so the same constant list serves every record.
    static constexpr auto Fields() {
        return std::make_tuple(Field("Id", &EquipSkillInfo::Id),
                               Field("EquipSkillDecs", &EquipSkillInfo::EquipSkillDecs),
                               Field("SkillGroup", &EquipSkillInfo::SkillGroup),
                               Field("Weight", &EquipSkillInfo::Weight), Field("SkillVal", &EquipSkillInfo::SkillVal),
                               Field("BaseSkill", &EquipSkillInfo::BaseSkill),
                               Field("SkillUpLv", &EquipSkillInfo::SkillUpLv),
                               Field("SkillUpVal", &EquipSkillInfo::SkillUpVal));
    }
    bool operator==(const EquipSkillInfo&) const = default;
};

}  // namespace game
