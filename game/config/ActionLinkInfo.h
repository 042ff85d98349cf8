#pragma once
#include <cstdint>
#include <string_view>
#include <tuple>

#include "game/config/RecordFields.h"

namespace game {

// Row of the "ActionLink" table; no part of the game reads this table yet.
struct ActionLinkInfo {
    std::int32_t Id = 0;
    std::int32_t ActGroup = 0;
    RecordText ActList;

    static constexpr std::string_view RecordName = "ActionLinkInfo";
    static constexpr std::string_view TableName = "ActionLink";
    static constexpr auto Fields() {
        return std::make_tuple(Field("Id", &ActionLinkInfo::Id), Field("ActGroup", &ActionLinkInfo::ActGroup),
                               Field("ActList", &ActionLinkInfo::ActList));
    }
    bool operator==(const ActionLinkInfo&) const = default;
};

}  // namespace game
