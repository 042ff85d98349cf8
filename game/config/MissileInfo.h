/*
 * Maps the "Missile" table to a record, filled by matching column names against the list in
 * Fields().
 */
#pragma once
#include <cstdint>
#include <string_view>
#include <tuple>

#include "game/config/RecordFields.h"

namespace game {

// A missile, wave or falling arrow of a skill, keyed by `Id`.
struct MissileInfo {
    std::int32_t Id = 0;
    RecordText MissilePrefab;
    RecordText Warning;
    RecordText HitEffect;
    // Whole numbers only, as for the integers below: "-3" gives -3, but "1.5" gives 0, and so does
    // "3000000000", which does not fit 32 bits.
    std::int32_t FlySpeed = 0;
    std::int32_t Delay = 0;
    std::int32_t LifeTime = 0;
    std::int32_t Time = 0;
    std::int32_t StartPos = 0;
    std::int32_t FindSpeed = 0;

    static constexpr std::string_view RecordName = "MissileInfo";
    static constexpr std::string_view TableName = "Missile";
    // Both halves of an entry matter: the string picks the column, the pointer picks the member
    // that receives it.
    static constexpr auto Fields() {
        return std::make_tuple(Field("Id", &MissileInfo::Id), Field("MissilePrefab", &MissileInfo::MissilePrefab),
                               Field("Warning", &MissileInfo::Warning), Field("HitEffect", &MissileInfo::HitEffect),
                               Field("FlySpeed", &MissileInfo::FlySpeed), Field("Delay", &MissileInfo::Delay),
                               Field("LifeTime", &MissileInfo::LifeTime), Field("Time", &MissileInfo::Time),
                               Field("StartPos", &MissileInfo::StartPos),
                               Field("FindSpeed", &MissileInfo::FindSpeed));
    }
    bool operator==(const MissileInfo&) const = default;
};

}  // namespace game
