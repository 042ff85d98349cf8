/*
 * Holds one building's row, integers apart from the name, and exposes its columns as name and
 * member pairs.
 */
#pragma once
#include <cstdint>
#include <string_view>
#include <tuple>

#include "game/config/RecordFields.h"

namespace game {

// One building of the build order, keyed by `Index` (its place in the order).
struct Building01Info {
    // The key is the place in the order, not SceneId. ConfigMgr::getLine turns an int key into
    // text first, so 3 looks for a row whose first cell reads "3".
    std::int32_t Index = 0;
    std::int32_t SceneId = 0;
    RecordText Name;
    std::int32_t MaxLv = 0;
    // The money values are 32-bit: 2,000,000 times 2,000 is already past 2,147,483,647, so such a
    // product needs a wider type before multiplying.
    std::int32_t BaseMoney = 0;
    std::int32_t IncreaseMoney = 0;
    std::int32_t ExpClick = 0;
    std::int32_t ExpUseBuilding = 0;
    std::int32_t BuildingType = 0;
    std::int32_t BuildingPrice = 0;
    std::int32_t UseTime = 0;
    std::int32_t UserNum = 0;
    std::int32_t WaitNum = 0;

    static constexpr std::string_view RecordName = "Building01Info";
    // ConfigMgr files each table under its asset's address, so a lookup by this text succeeds only
    // when the address is the same.
    static constexpr std::string_view TableName = "Building01";
    // Needs no instance: a pointer to member is tied to a row only when it is applied to one.
    static constexpr auto Fields() {
        return std::make_tuple(Field("Index", &Building01Info::Index), Field("SceneId", &Building01Info::SceneId),
                               Field("Name", &Building01Info::Name), Field("MaxLv", &Building01Info::MaxLv),
                               Field("BaseMoney", &Building01Info::BaseMoney),
                               Field("IncreaseMoney", &Building01Info::IncreaseMoney),
                               Field("ExpClick", &Building01Info::ExpClick),
                               Field("ExpUseBuilding", &Building01Info::ExpUseBuilding),
                               Field("BuildingType", &Building01Info::BuildingType),
                               Field("BuildingPrice", &Building01Info::BuildingPrice),
                               Field("UseTime", &Building01Info::UseTime), Field("UserNum", &Building01Info::UserNum),
                               Field("WaitNum", &Building01Info::WaitNum));
    }
    bool operator==(const Building01Info&) const = default;
};

}  // namespace game
