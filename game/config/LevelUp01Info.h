#pragma once
#include <cstdint>
#include <string_view>
#include <tuple>

#include "game/config/RecordFields.h"

namespace game {

// One player level, keyed by `Id`: experience to leave it and the money paid then.
struct LevelUp01Info {
    std::int32_t Id = 0;
    std::int32_t ExpNeed = 0;
    std::int32_t LvReward = 0;

    static constexpr std::string_view RecordName = "LevelUp01Info";
    static constexpr std::string_view TableName = "LevelUp01";
    static constexpr auto Fields() {
        return std::make_tuple(Field("Id", &LevelUp01Info::Id), Field("ExpNeed", &LevelUp01Info::ExpNeed),
                               Field("LvReward", &LevelUp01Info::LvReward));
    }
    bool operator==(const LevelUp01Info&) const = default;
};

}  // namespace game
