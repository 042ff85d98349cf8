/*
 * Carries one row's values, the integers zero until filled, along with the names and column list
 * that generic code needs to handle it.
 */
#pragma once
#include <cstdint>
#include <string_view>
#include <tuple>

#include "game/config/RecordFields.h"

namespace game {

// A learnable skill of the clicker layer, keyed by `Id`.
struct AbilityInfo {
    std::int32_t Id = 0;
    RecordText Icon;
    std::int32_t BaseCost = 0;
    std::int32_t CostUnit = 0;
    std::int32_t BaseAtk = 0;
    std::int32_t AtkUnit = 0;
    std::int32_t LearnTime = 0;
    std::int32_t NeedStage = 0;
    std::int32_t ActionLink = 0;

    // RecordName and TableName differ by the suffix Info, but neither is derived from the other,
    // so a rename has to touch both.
    static constexpr std::string_view RecordName = "AbilityInfo";
    static constexpr std::string_view TableName = "Ability";
    static constexpr auto Fields() {
        return std::make_tuple(Field("Id", &AbilityInfo::Id), Field("Icon", &AbilityInfo::Icon),
                               Field("BaseCost", &AbilityInfo::BaseCost), Field("CostUnit", &AbilityInfo::CostUnit),
                               Field("BaseAtk", &AbilityInfo::BaseAtk), Field("AtkUnit", &AbilityInfo::AtkUnit),
                               Field("LearnTime", &AbilityInfo::LearnTime),
                               Field("NeedStage", &AbilityInfo::NeedStage),
                               Field("ActionLink", &AbilityInfo::ActionLink));
    }
    // Compares member by member in declaration order, and C++20 derives != from it; a new member
    // joins the comparison with no change here.
    bool operator==(const AbilityInfo&) const = default;
};

}  // namespace game
