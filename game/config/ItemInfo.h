/*
 * Maps the "Item" table to a record filled by column name. Integer members are parsed and text
 * members take the cell's characters, so a bad number shows up as 0 and not as an error.
 */
#pragma once
#include <cstdint>
#include <string_view>
#include <tuple>

#include "game/config/RecordFields.h"

namespace game {

// An item of the player's bag.
struct ItemInfo {
    std::int32_t Id = 0;
    std::int32_t ItemType = 0;
    RecordText ItemName;
    std::int32_t Quality = 0;
    std::int32_t CostChip = 0;
    std::int32_t Price = 0;
    RecordText IconId;
    // A "|" in the cell is still there after loading; only I18N's lookup turns it into a line
    // break.
    RecordText Desc;
    RecordText Tips;
    RecordText Content;
    RecordText UpgradeDesc;
    RecordText UpgradeTips;

    static constexpr std::string_view RecordName = "ItemInfo";
    static constexpr std::string_view TableName = "Item";
    static constexpr auto Fields() {
        return std::make_tuple(Field("Id", &ItemInfo::Id), Field("ItemType", &ItemInfo::ItemType),
                               Field("ItemName", &ItemInfo::ItemName), Field("Quality", &ItemInfo::Quality),
                               Field("CostChip", &ItemInfo::CostChip), Field("Price", &ItemInfo::Price),
                               Field("IconId", &ItemInfo::IconId), Field("Desc", &ItemInfo::Desc),
                               Field("Tips", &ItemInfo::Tips), Field("Content", &ItemInfo::Content),
                               Field("UpgradeDesc", &ItemInfo::UpgradeDesc),
                               Field("UpgradeTips", &ItemInfo::UpgradeTips));
    }
    // Compares all the data members by value; the static names and the field list take no part.
    bool operator==(const ItemInfo&) const = default;
};

}  // namespace game
