/*
 * Describes one Shop row in memory and names its columns so that generic code can read and write
 * it without knowing the type.
 */
#pragma once
#include <cstdint>
#include <string_view>
#include <tuple>

#include "game/config/RecordFields.h"

namespace game {

// Row of the "Shop" table; no part of the game reads this table yet.
struct ShopInfo {
    std::int32_t ShopId = 0;
    std::int32_t Type = 0;
    RecordText Name;
    RecordText Icon;
    RecordText Decs;
    std::int32_t Price = 0;
    std::int32_t Time = 0;
    // Held as text, so a JSON number here, such as 12, is ignored when read and the member stays
    // as it was; "12" is taken.
    RecordText ItemID;

    static constexpr std::string_view RecordName = "ShopInfo";
    static constexpr std::string_view TableName = "Shop";
    static constexpr auto Fields() {
        return std::make_tuple(Field("ShopId", &ShopInfo::ShopId), Field("Type", &ShopInfo::Type),
                               Field("Name", &ShopInfo::Name), Field("Icon", &ShopInfo::Icon),
                               Field("Decs", &ShopInfo::Decs), Field("Price", &ShopInfo::Price),
                               Field("Time", &ShopInfo::Time), Field("ItemID", &ShopInfo::ItemID));
    }
    bool operator==(const ShopInfo&) const = default;
};

}  // namespace game
