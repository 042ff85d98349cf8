#pragma once
#include <cstdint>
#include <string_view>
#include <tuple>

#include "game/config/RecordFields.h"

namespace game {

// Row of the "Group" table; no part of the game reads this table yet.
struct GroupInfo {
    std::int32_t Id = 0;
    RecordText Name;
    std::int32_t Interval = 0;
    RecordText MosterId;

    static constexpr std::string_view RecordName = "GroupInfo";
    static constexpr std::string_view TableName = "Group";
    static constexpr auto Fields() {
        return std::make_tuple(Field("Id", &GroupInfo::Id), Field("Name", &GroupInfo::Name),
                               Field("Interval", &GroupInfo::Interval), Field("MosterId", &GroupInfo::MosterId));
    }
    bool operator==(const GroupInfo&) const = default;
};

}  // namespace game
