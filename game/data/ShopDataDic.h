#pragma once
#include <cstdint>
#include <map>

#include "game/data/ShopItemInfo.h"

namespace game {

// The content of the shop file: item id -> item.
struct ShopDataDic {
    std::map<std::int32_t, ShopItemInfo> ShopDic;
};

}  // namespace game
