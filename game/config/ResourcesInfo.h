#pragma once
#include <cstdint>
#include <string_view>
#include <tuple>

#include "game/config/RecordFields.h"

namespace game {

// Row of the "Resources" table; no part of the game reads this table yet.
struct ResourcesInfo {
    std::int32_t ID = 0;
    RecordText Name;

    static constexpr std::string_view RecordName = "ResourcesInfo";
    static constexpr std::string_view TableName = "Resources";
    static constexpr auto Fields() {
        return std::make_tuple(Field("ID", &ResourcesInfo::ID), Field("Name", &ResourcesInfo::Name));
    }
    bool operator==(const ResourcesInfo&) const = default;
};

}  // namespace game
