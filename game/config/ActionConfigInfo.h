/*
 * Describes an action row whose key is text rather than a number; the static members describe the
 * type, and an instance holds only the row's data.
 */
#pragma once
#include <cstdint>
#include <string_view>
#include <tuple>

#include "game/config/RecordFields.h"

namespace game {

// An attack action, keyed by the text `Id` (also the address of its sound).
struct ActionConfigInfo {
    // A lookup by this key goes through the string overload of ConfigMgr::getLine; the int
    // overload searches for decimal digits, such as "12" for 12.
    RecordText Id;
    std::int32_t ActGroup = 0;
    std::int32_t ActType = 0;
    std::int32_t HitFrame = 0;
    std::int32_t RecruitFrame = 0;
    std::int32_t Pause = 0;
    std::int32_t TotalFrame = 0;
    RecordText EffectName;

    static constexpr std::string_view RecordName = "ActionConfigInfo";
    static constexpr std::string_view TableName = "ActionConfig";
    // The result is a tuple, so it is walked at compile time, with std::apply or an index
    // sequence, and not with a run-time loop.
    static constexpr auto Fields() {
        return std::make_tuple(Field("Id", &ActionConfigInfo::Id), Field("ActGroup", &ActionConfigInfo::ActGroup),
                               Field("ActType", &ActionConfigInfo::ActType),
                               Field("HitFrame", &ActionConfigInfo::HitFrame),
                               Field("RecruitFrame", &ActionConfigInfo::RecruitFrame),
                               Field("Pause", &ActionConfigInfo::Pause),
                               Field("TotalFrame", &ActionConfigInfo::TotalFrame),
                               Field("EffectName", &ActionConfigInfo::EffectName));
    }
    bool operator==(const ActionConfigInfo&) const = default;
};

}  // namespace game
