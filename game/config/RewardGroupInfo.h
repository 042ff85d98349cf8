#pragma once
#include <cstdint>
#include <string_view>
#include <tuple>

#include "game/config/RecordFields.h"

namespace game {

// Row of the "RewardGroup" table; no part of the game reads this table yet.
struct RewardGroupInfo {
    std::int32_t Id = 0;
    RecordText RewardInfo;

    static constexpr std::string_view RecordName = "RewardGroupInfo";
    static constexpr std::string_view TableName = "RewardGroup";
    static constexpr auto Fields() {
        return std::make_tuple(Field("Id", &RewardGroupInfo::Id), Field("RewardInfo", &RewardGroupInfo::RewardInfo));
    }
    bool operator==(const RewardGroupInfo&) const = default;
};

}  // namespace game
