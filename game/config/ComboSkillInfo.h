/*
 * Stores one combo skill row as plain data that can be compared by value and walked column by
 * column.
 */
#pragma once
#include <cstdint>
#include <string_view>
#include <tuple>

#include "game/config/RecordFields.h"

namespace game {

// Row of the "ComboSkill" table; no part of the game reads this table yet.
struct ComboSkillInfo {
    std::int32_t Id = 0;
    RecordText Name;
    RecordText Desc;
    RecordText IconId;
    // UnlockID and SkillID end in a capital D, unlike the key Id, and their column names in
    // Fields() follow the same spelling.
    std::int32_t UnlockID = 0;
    // Text, unlike the integers around it: ConfigMgr::ParseIntCell would turn a cell such as "5;2"
    // into 0.
    RecordText NeedItem;
    std::int32_t SkillID = 0;

    static constexpr std::string_view RecordName = "ComboSkillInfo";
    static constexpr std::string_view TableName = "ComboSkill";
    static constexpr auto Fields() {
        return std::make_tuple(Field("Id", &ComboSkillInfo::Id), Field("Name", &ComboSkillInfo::Name),
                               Field("Desc", &ComboSkillInfo::Desc), Field("IconId", &ComboSkillInfo::IconId),
                               Field("UnlockID", &ComboSkillInfo::UnlockID),
                               Field("NeedItem", &ComboSkillInfo::NeedItem),
                               Field("SkillID", &ComboSkillInfo::SkillID));
    }
    bool operator==(const ComboSkillInfo&) const = default;
};

}  // namespace game
