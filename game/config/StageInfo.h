/*
 * Stores one Stage row and the list that links its columns to members.
 */
#pragma once
#include <cstdint>
#include <string_view>
#include <tuple>

#include "game/config/RecordFields.h"

namespace game {

// Row of the "Stage" table; no part of the game reads this table yet.
struct StageInfo {
    std::int32_t Id = 0;
    std::int32_t GroupLv = 0;
    // An integer here, unlike the text Reward in SigninInfo, so a JSON string such as "5" leaves
    // it unchanged.
    std::int32_t Reward = 0;
    std::int32_t GoldReward = 0;
    std::int32_t Exp = 0;
    // Starts with no value, so test it before reading the text.
    RecordText GroupId;

    static constexpr std::string_view RecordName = "StageInfo";
    static constexpr std::string_view TableName = "Stage";
    static constexpr auto Fields() {
        return std::make_tuple(Field("Id", &StageInfo::Id), Field("GroupLv", &StageInfo::GroupLv),
                               Field("Reward", &StageInfo::Reward), Field("GoldReward", &StageInfo::GoldReward),
                               Field("Exp", &StageInfo::Exp), Field("GroupId", &StageInfo::GroupId));
    }
    bool operator==(const StageInfo&) const = default;
};

}  // namespace game
