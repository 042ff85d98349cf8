/*
 * Keeps one buff row as plain data, mixing integers and text, with a constexpr list that ties the
 * members to their columns.
 */
#pragma once
#include <cstdint>
#include <string_view>
#include <tuple>

#include "game/config/RecordFields.h"

namespace game {

// A buff: all battle damage and healing, keyed by `Id`.
struct BuffInfo {
    std::int32_t Id = 0;
    RecordText Name;
    // An integer here, while Icon in ADMultipleItemInfo and AbilityInfo is text, so code written
    // for one does not carry over to the other.
    std::int32_t Icon = 0;
    RecordText BuffSpell;
    RecordText TextureId;
    std::int32_t AttSource = 0;
    // Text, although AttSource beside it is an integer. EffectType is text in the same way, while
    // OverlayType and ReflashType are integers.
    RecordText AttSourceID;
    std::int32_t EffectValPer = 0;
    RecordText EffectType;
    std::int32_t EffectVal = 0;
    std::int32_t Duration = 0;
    std::int32_t Rate = 0;
    // Kept as an integer, not a bool, so operator== treats rows with 1 and 2 as different even
    // though both pass a plain truth test.
    std::int32_t IsGood = 0;
    std::int32_t OverlayType = 0;
    std::int32_t ReflashType = 0;
    std::int32_t MorphyId = 0;

    static constexpr std::string_view RecordName = "BuffInfo";
    static constexpr std::string_view TableName = "Buff";
    // The quoted column names are independent of the identifiers: renaming a member does not
    // rename its column.
    static constexpr auto Fields() {
        return std::make_tuple(Field("Id", &BuffInfo::Id), Field("Name", &BuffInfo::Name),
                               Field("Icon", &BuffInfo::Icon), Field("BuffSpell", &BuffInfo::BuffSpell),
                               Field("TextureId", &BuffInfo::TextureId), Field("AttSource", &BuffInfo::AttSource),
                               Field("AttSourceID", &BuffInfo::AttSourceID),
                               Field("EffectValPer", &BuffInfo::EffectValPer),
                               Field("EffectType", &BuffInfo::EffectType), Field("EffectVal", &BuffInfo::EffectVal),
                               Field("Duration", &BuffInfo::Duration), Field("Rate", &BuffInfo::Rate),
                               Field("IsGood", &BuffInfo::IsGood), Field("OverlayType", &BuffInfo::OverlayType),
                               Field("ReflashType", &BuffInfo::ReflashType), Field("MorphyId", &BuffInfo::MorphyId));
    }
    bool operator==(const BuffInfo&) const = default;
};

}  // namespace game
