#pragma once
#include <cstdint>
#include <string_view>
#include <tuple>

#include "game/config/RecordFields.h"

namespace game {

// Row of the "Monster" table; no part of the game reads this table yet.
struct MonsterInfo {
    std::int32_t Lv = 0;
    std::int32_t HpUnit = 0;
    std::int32_t Scale = 0;
    std::int32_t Health = 0;

    static constexpr std::string_view RecordName = "MonsterInfo";
    static constexpr std::string_view TableName = "Monster";
    static constexpr auto Fields() {
        return std::make_tuple(Field("Lv", &MonsterInfo::Lv), Field("HpUnit", &MonsterInfo::HpUnit),
                               Field("Scale", &MonsterInfo::Scale), Field("Health", &MonsterInfo::Health));
    }
    bool operator==(const MonsterInfo&) const = default;
};

}  // namespace game
