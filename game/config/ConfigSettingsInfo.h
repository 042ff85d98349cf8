#pragma once
#include <cstdint>
#include <string_view>
#include <tuple>

#include "game/config/RecordFields.h"

namespace game {

// Row of the "ConfigSettings" table; no part of the game reads this table yet.
struct ConfigSettingsInfo {
    std::int32_t Id = 0;
    RecordText ConfigName;

    static constexpr std::string_view RecordName = "ConfigSettingsInfo";
    static constexpr std::string_view TableName = "ConfigSettings";
    static constexpr auto Fields() {
        return std::make_tuple(Field("Id", &ConfigSettingsInfo::Id),
                               Field("ConfigName", &ConfigSettingsInfo::ConfigName));
    }
    bool operator==(const ConfigSettingsInfo&) const = default;
};

}  // namespace game
