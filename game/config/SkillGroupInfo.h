/*
 * Represents one SkillGroup row with a column list for generic conversion.
 */
#pragma once
#include <cstdint>
#include <string_view>
#include <tuple>

#include "game/config/RecordFields.h"

namespace game {

// Row of the "SkillGroup" table; no part of the game reads this table yet.
struct SkillGroupInfo {
    std::int32_t Id = 0;
    RecordText Name;
    std::int32_t Lv1chapter = 0;
    std::int32_t Lv2chapter = 0;
    std::int32_t Lv3chapter = 0;

    static constexpr std::string_view RecordName = "SkillGroupInfo";
    static constexpr std::string_view TableName = "SkillGroup";
    static constexpr auto Fields() {
        // A descriptor can point at one integer or one text but not at an array, so Lv1chapter,
        // Lv2chapter and Lv3chapter each need their own entry; a further one would need both a
        // member and an entry.
        return std::make_tuple(Field("Id", &SkillGroupInfo::Id), Field("Name", &SkillGroupInfo::Name),
                               Field("Lv1chapter", &SkillGroupInfo::Lv1chapter),
                               Field("Lv2chapter", &SkillGroupInfo::Lv2chapter),
                               Field("Lv3chapter", &SkillGroupInfo::Lv3chapter));
    }
    bool operator==(const SkillGroupInfo&) const = default;
};

}  // namespace game
