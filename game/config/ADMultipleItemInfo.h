/*
 * A plain value record for one table row, whose Fields() pairs column names with member pointers
 * so that generic code can walk the row without naming its members.
 */
#pragma once
#include <cstdint>
#include <string_view>
#include <tuple>

#include "game/config/RecordFields.h"

namespace game {

// A timed shop item that multiplies the attack, keyed by `ID`.
struct ADMultipleItemInfo {
    std::int32_t ID = 0;
    RecordText Name;
    RecordText Decs;
    std::int32_t Multiple = 0;
    std::int32_t Time = 0;
    RecordText Icon;

    static constexpr std::string_view RecordName = "ADMultipleItemInfo";
    static constexpr std::string_view TableName = "ADMultipleItem";
    // A member added above but left out of this tuple still takes part in operator==, yet code
    // walking Fields() never sees it.
    static constexpr auto Fields() {
        return std::make_tuple(Field("ID", &ADMultipleItemInfo::ID), Field("Name", &ADMultipleItemInfo::Name),
                               Field("Decs", &ADMultipleItemInfo::Decs),
                               Field("Multiple", &ADMultipleItemInfo::Multiple),
                               Field("Time", &ADMultipleItemInfo::Time), Field("Icon", &ADMultipleItemInfo::Icon));
    }
    bool operator==(const ADMultipleItemInfo&) const = default;
};

}  // namespace game
