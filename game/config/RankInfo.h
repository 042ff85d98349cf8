/*
 * Pairs a plain row of the Rank table with the list of names and members that generic code walks
 * to convert it.
 */
#pragma once
#include <cstdint>
#include <string_view>
#include <tuple>

#include "game/config/RecordFields.h"

namespace game {

// Row of the "Rank" table; no part of the game reads this table yet.
struct RankInfo {
    std::int32_t Id = 0;
    RecordText Name;
    std::int32_t explain = 0;
    RecordText reward;
    RecordText ExtraReward1;
    RecordText ExtraReward2;

    static constexpr std::string_view RecordName = "RankInfo";
    static constexpr std::string_view TableName = "Rank";
    static constexpr auto Fields() {
        // Names are matched exactly, so `explain` and `reward` stay in lower case here; changing
        // only the quoted text would make existing JSON members go unfound.
        return std::make_tuple(Field("Id", &RankInfo::Id), Field("Name", &RankInfo::Name),
                               Field("explain", &RankInfo::explain), Field("reward", &RankInfo::reward),
                               Field("ExtraReward1", &RankInfo::ExtraReward1),
                               Field("ExtraReward2", &RankInfo::ExtraReward2));
    }
    bool operator==(const RankInfo&) const = default;
};

}  // namespace game
