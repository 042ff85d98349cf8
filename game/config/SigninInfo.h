/*
 * Models one row of the Signin table and lists its nine columns for the generic converters.
 */
#pragma once
#include <cstdint>
#include <string_view>
#include <tuple>

#include "game/config/RecordFields.h"

namespace game {

// Row of the "Signin" table; no part of the game reads this table yet.
struct SigninInfo {
    std::int32_t Id = 0;
    RecordText Name;
    RecordText Decs;
    std::int32_t MissionType = 0;
    // A missing text is written to JSON as null, an empty one as "".
    RecordText Reward;
    std::int32_t AdPower = 0;
    std::int32_t Fmission = 0;
    RecordText Icon_min;
    RecordText Icon_max;

    static constexpr std::string_view RecordName = "SigninInfo";
    static constexpr std::string_view TableName = "Signin";
    static constexpr auto Fields() {
        // Each entry pairs a name with a member by hand: swapping the pointers of AdPower and
        // Fmission would still compile, since both are integers, and would exchange their values
        // when read or written.
        return std::make_tuple(Field("Id", &SigninInfo::Id), Field("Name", &SigninInfo::Name),
                               Field("Decs", &SigninInfo::Decs), Field("MissionType", &SigninInfo::MissionType),
                               Field("Reward", &SigninInfo::Reward), Field("AdPower", &SigninInfo::AdPower),
                               Field("Fmission", &SigninInfo::Fmission), Field("Icon_min", &SigninInfo::Icon_min),
                               Field("Icon_max", &SigninInfo::Icon_max));
    }
    bool operator==(const SigninInfo&) const = default;
};

}  // namespace game
