/*
 * Holds one level band as plain integers and lists them with their column names for code that
 * handles records generically.
 */
#pragma once
#include <cstdint>
#include <string_view>
#include <tuple>

#include "game/config/RecordFields.h"

namespace game {

// A level band of the learnable skills, keyed by `LvStart` (the table has no Id).
struct AbilityExInfo {
    // ConfigMgr::getLine looks up a key, not a range: a row with LvStart 11 and LvEnd 20 is not
    // found by asking for 15, so a level inside the band needs a scan over the rows.
    std::int32_t LvStart = 0;
    std::int32_t LvEnd = 0;
    std::int32_t Cost = 0;
    std::int32_t BaseVal = 0;
    std::int32_t ExVal = 0;
    std::int32_t Reward = 0;

    static constexpr std::string_view RecordName = "AbilityExInfo";
    static constexpr std::string_view TableName = "AbilityEx";
    static constexpr auto Fields() {
        return std::make_tuple(Field("LvStart", &AbilityExInfo::LvStart), Field("LvEnd", &AbilityExInfo::LvEnd),
                               Field("Cost", &AbilityExInfo::Cost), Field("BaseVal", &AbilityExInfo::BaseVal),
                               Field("ExVal", &AbilityExInfo::ExVal), Field("Reward", &AbilityExInfo::Reward));
    }
    bool operator==(const AbilityExInfo&) const = default;
};

}  // namespace game
