/*
 * Maps the "MonsterRes" table to a record, with integers parsed and texts copied from the columns
 * named in Fields().
 */
#pragma once
#include <cstdint>
#include <string_view>
#include <tuple>

#include "game/config/RecordFields.h"

namespace game {

// Row of the "MonsterRes" table; no part of the game reads this table yet.
struct MonsterResInfo {
    // The column is looked up as "ID", not as the "Id" that HeroInfo uses.
    std::int32_t ID = 0;
    RecordText Prefab;
    std::int32_t BrokeType = 0;
    // A leading sign is accepted, so "-90" gives -90 here or in BarRot.
    std::int32_t BarPos = 0;
    std::int32_t BarRot = 0;
    RecordText EffectBroke;
    RecordText EffectDead;
    std::int32_t DeadTime = 0;

    static constexpr std::string_view RecordName = "MonsterResInfo";
    static constexpr std::string_view TableName = "MonsterRes";
    // A new column needs a member and an entry here; with the member alone, it keeps its initial
    // value after loading.
    static constexpr auto Fields() {
        return std::make_tuple(Field("ID", &MonsterResInfo::ID), Field("Prefab", &MonsterResInfo::Prefab),
                               Field("BrokeType", &MonsterResInfo::BrokeType),
                               Field("BarPos", &MonsterResInfo::BarPos), Field("BarRot", &MonsterResInfo::BarRot),
                               Field("EffectBroke", &MonsterResInfo::EffectBroke),
                               Field("EffectDead", &MonsterResInfo::EffectDead),
                               Field("DeadTime", &MonsterResInfo::DeadTime));
    }
    bool operator==(const MonsterResInfo&) const = default;
};

}  // namespace game
