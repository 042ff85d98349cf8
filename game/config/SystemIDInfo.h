#pragma once
#include <cstdint>
#include <string_view>
#include <tuple>

#include "game/config/RecordFields.h"

namespace game {

// Row of the "SystemID" table; no part of the game reads this table yet.
struct SystemIDInfo {
    std::int32_t Id = 0;
    RecordText Name;
    std::int32_t OpenCondition = 0;

    static constexpr std::string_view RecordName = "SystemIDInfo";
    static constexpr std::string_view TableName = "SystemID";
    static constexpr auto Fields() {
        return std::make_tuple(Field("Id", &SystemIDInfo::Id), Field("Name", &SystemIDInfo::Name),
                               Field("OpenCondition", &SystemIDInfo::OpenCondition));
    }
    bool operator==(const SystemIDInfo&) const = default;
};

}  // namespace game
