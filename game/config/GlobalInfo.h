/*
 * Maps the "Global" table to a record whose `value` is a 32-bit integer, so a cell such as "0.5"
 * reads as 0, just as "0" does.
 */
#pragma once
#include <cstdint>
#include <string_view>
#include <tuple>

#include "game/config/RecordFields.h"

namespace game {

// A named single value.
struct GlobalInfo {
    std::int32_t Id = 0;
    RecordText name;
    std::int32_t value = 0;

    static constexpr std::string_view RecordName = "GlobalInfo";
    static constexpr std::string_view TableName = "Global";
    static constexpr auto Fields() {
        return std::make_tuple(Field("Id", &GlobalInfo::Id), Field("name", &GlobalInfo::name),
                               Field("value", &GlobalInfo::value));
    }
    bool operator==(const GlobalInfo&) const = default;
};

}  // namespace game
