/*
 * Carries one Scene01 row as eight integers and six optional texts, with a list that ties each
 * column name to its member.
 */
#pragma once
#include <cstdint>
#include <string_view>
#include <tuple>

#include "game/config/RecordFields.h"

namespace game {

// One node of the resort's building tree, keyed by `Id`; also kept in the player's record of finished buildings.
struct Scene01Info {
    std::int32_t Id = 0;
    RecordText Name;
    RecordText IconName;
    RecordText Decs;
    RecordText Prefab;
    std::int32_t Type = 0;
    std::int32_t Need = 0;
    // Stored as a number because Field accepts just 32-bit integers and optional texts; a bool
    // member in the list would stop the build.
    std::int32_t IsArea = 0;
    std::int32_t Lv = 0;
    std::int32_t Node = 0;
    RecordText IncludeBuilding;
    std::int32_t BuildingID = 0;
    RecordText ResName;
    std::int32_t UseTime = 0;

    static constexpr std::string_view RecordName = "Scene01Info";
    static constexpr std::string_view TableName = "Scene01";
    static constexpr auto Fields() {
        // A fresh record read from JSON that lacks one of these names keeps that member's initial
        // value, 0 or no text, because the lookup by name finds nothing.
        return std::make_tuple(Field("Id", &Scene01Info::Id), Field("Name", &Scene01Info::Name),
                               Field("IconName", &Scene01Info::IconName), Field("Decs", &Scene01Info::Decs),
                               Field("Prefab", &Scene01Info::Prefab), Field("Type", &Scene01Info::Type),
                               Field("Need", &Scene01Info::Need), Field("IsArea", &Scene01Info::IsArea),
                               Field("Lv", &Scene01Info::Lv), Field("Node", &Scene01Info::Node),
                               Field("IncludeBuilding", &Scene01Info::IncludeBuilding),
                               Field("BuildingID", &Scene01Info::BuildingID), Field("ResName", &Scene01Info::ResName),
                               Field("UseTime", &Scene01Info::UseTime));
    }
    // A text with no value and an empty text count as different.
    bool operator==(const Scene01Info&) const = default;
};

}  // namespace game
