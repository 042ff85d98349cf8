#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace game {

// One timed shop item: while it runs it multiplies the player's attack.
struct ShopItemInfo {
    std::int32_t itemID = 0;
    bool isActive = true;
    std::int64_t itemActiveTime = 0;  // seconds from 1970-01-01 00:00:00 UTC at which it started
    std::int32_t COUNTDOWN_TIME = 0;  // seconds it runs
    std::int32_t atkMultiple = 1;

    bool operator==(const ShopItemInfo&) const = default;
};

void to_json(nlohmann::ordered_json& j, const ShopItemInfo& s);
void ReadShopItemInfo(const nlohmann::json& j, ShopItemInfo& s, std::vector<std::string>& skipped);

}  // namespace game
