#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/config/ItemInfo.h"
#include "game/config/RecordFields.h"

namespace game {

// An item in the player's bag.
class ItemModel {
public:
    ItemModel() = default;
    explicit ItemModel(const ItemInfo& info) : ConfigData(info), Id(info.Id), Name(info.ItemName) {}

    std::optional<ItemInfo> ConfigData;
    std::int32_t Id = 0;
    RecordText Name;
    std::int32_t CurrrentShard = 0;
};

// Stored members: ConfigData, Id, Name, CurrrentShard.
void to_json(nlohmann::ordered_json& j, const ItemModel& m);
void ReadItemModel(const nlohmann::json& j, ItemModel& m, std::vector<std::string>& skipped);

}  // namespace game
