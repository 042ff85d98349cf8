/*
 * Holds one SpeedUp01 row as six integers, which CheckedRow fetches by TableName and passes to
 * BrokenColumn before handing it out.
 */
#pragma once
#include <cstdint>
#include <string_view>
#include <tuple>

#include "game/config/RecordFields.h"

namespace game {

// One service-speed level, keyed by `Index`; `MoveSpeed` is the speed bonus in percent.
struct SpeedUp01Info {
    std::int32_t Index = 0;
    std::int32_t BaseMoney = 0;
    std::int32_t IncreaseMoney = 0;
    std::int32_t ExpClick = 0;
    // Being a percentage, 25 stands for a quarter more speed and 0, the initial value, for none;
    // CheckedRow refuses a row with a negative value here.
    std::int32_t MoveSpeed = 0;
    std::int32_t BuildingSpeed = 0;

    static constexpr std::string_view RecordName = "SpeedUp01Info";
    static constexpr std::string_view TableName = "SpeedUp01";
    static constexpr auto Fields() {
        return std::make_tuple(Field("Index", &SpeedUp01Info::Index), Field("BaseMoney", &SpeedUp01Info::BaseMoney),
                               Field("IncreaseMoney", &SpeedUp01Info::IncreaseMoney),
                               Field("ExpClick", &SpeedUp01Info::ExpClick),
                               Field("MoveSpeed", &SpeedUp01Info::MoveSpeed),
                               Field("BuildingSpeed", &SpeedUp01Info::BuildingSpeed));
    }
    bool operator==(const SpeedUp01Info&) const = default;
};

}  // namespace game
