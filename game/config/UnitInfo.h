#pragma once
#include <cstdint>
#include <string_view>
#include <tuple>

#include "game/config/RecordFields.h"

namespace game {

// A money unit suffix, keyed by `UnitID` (an amount in it is worth 1000^UnitID).
struct UnitInfo {
    std::int32_t UnitID = 0;
    RecordText Abbreviation;

    static constexpr std::string_view RecordName = "UnitInfo";
    static constexpr std::string_view TableName = "Unit";
    static constexpr auto Fields() {
        return std::make_tuple(Field("UnitID", &UnitInfo::UnitID), Field("Abbreviation", &UnitInfo::Abbreviation));
    }
    bool operator==(const UnitInfo&) const = default;
};

}  // namespace game
