/*
 * Holds one row of the PeopleLimit01 table as integers, with a column list that ForEachField walks
 * and a TableName that CheckedRow uses to fetch the row.
 */
#pragma once
#include <cstdint>
#include <string_view>
#include <tuple>

#include "game/config/RecordFields.h"

namespace game {

// One tourist-limit level, keyed by `Index`.
struct PeopleLimit01Info {
    std::int32_t Index = 0;
    std::int32_t BaseMoney = 0;
    std::int32_t IncreaseMoney = 0;
    std::int32_t ExpClick = 0;
    // CheckedRow refuses the row when this, BaseMoney or IncreaseMoney is below zero, while 0
    // passes, so the initial values alone never cause a refusal.
    std::int32_t MaxPeople = 0;

    static constexpr std::string_view RecordName = "PeopleLimit01Info";
    static constexpr std::string_view TableName = "PeopleLimit01";
    static constexpr auto Fields() {
        return std::make_tuple(Field("Index", &PeopleLimit01Info::Index),
                               Field("BaseMoney", &PeopleLimit01Info::BaseMoney),
                               Field("IncreaseMoney", &PeopleLimit01Info::IncreaseMoney),
                               Field("ExpClick", &PeopleLimit01Info::ExpClick),
                               Field("MaxPeople", &PeopleLimit01Info::MaxPeople));
    }
    bool operator==(const PeopleLimit01Info&) const = default;
};

}  // namespace game
