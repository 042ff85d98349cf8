/*
 * Maps the "Mission" table to a record whose members start from defaults and are then overwritten
 * by the columns a row has. Cells are read one by one, so a bad number affects its own member and
 * leaves the rest as loaded.
 */
#pragma once
#include <cstdint>
#include <string_view>
#include <tuple>

#include "game/config/RecordFields.h"

namespace game {

// Row of the "Mission" table; no part of the game reads this table yet.
struct MissionInfo {
    std::int32_t Id = 0;
    RecordText Name;
    RecordText Decs;
    std::int32_t MissionType = 0;
    std::int32_t Fmission = 0;
    // Text, so the loader passes the cell on without parsing it; OpenChapter below is parsed as an
    // integer.
    RecordText MissionTime;
    std::int32_t OpenChapter = 0;
    RecordText Reward;
    RecordText ExReward;
    std::int32_t Chance = 0;
    std::int32_t AdPower = 0;

    static constexpr std::string_view RecordName = "MissionInfo";
    static constexpr std::string_view TableName = "Mission";
    // The strings must match the table's header as spelled, "Decs" and "Fmission" included, or the
    // column is ignored.
    static constexpr auto Fields() {
        return std::make_tuple(Field("Id", &MissionInfo::Id), Field("Name", &MissionInfo::Name),
                               Field("Decs", &MissionInfo::Decs), Field("MissionType", &MissionInfo::MissionType),
                               Field("Fmission", &MissionInfo::Fmission),
                               Field("MissionTime", &MissionInfo::MissionTime),
                               Field("OpenChapter", &MissionInfo::OpenChapter), Field("Reward", &MissionInfo::Reward),
                               Field("ExReward", &MissionInfo::ExReward), Field("Chance", &MissionInfo::Chance),
                               Field("AdPower", &MissionInfo::AdPower));
    }
    bool operator==(const MissionInfo&) const = default;
};

}  // namespace game
