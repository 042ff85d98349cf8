#pragma once
#include <cstdint>
#include <string_view>
#include <tuple>

#include "game/config/RecordFields.h"

namespace game {

// Row of the "PlayLv" table; no part of the game reads this table yet.
struct PlayLvInfo {
    std::int32_t Id = 0;
    std::int32_t Exp = 0;
    std::int32_t Vitality = 0;
    std::int32_t LvUpExVit = 0;

    static constexpr std::string_view RecordName = "PlayLvInfo";
    static constexpr std::string_view TableName = "PlayLv";
    static constexpr auto Fields() {
        return std::make_tuple(Field("Id", &PlayLvInfo::Id), Field("Exp", &PlayLvInfo::Exp),
                               Field("Vitality", &PlayLvInfo::Vitality), Field("LvUpExVit", &PlayLvInfo::LvUpExVit));
    }
    bool operator==(const PlayLvInfo&) const = default;
};

}  // namespace game
