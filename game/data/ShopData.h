#pragma once
#include <cstdint>
#include <string>

#include "game/data/ShopDataDic.h"
#include "game/data/ShopItemInfo.h"

namespace game {

// The timed shop items, kept in "/ShopDic.json" under the document folder. Every change saves
// the file.
class ShopData {
public:
    ShopData();

    const std::string& shopDicPath();

    std::int64_t TIME_COUNT_NUM = 0;  // length of the boost refresh period, seconds
    std::int32_t AdvancedUpItemID = 0;
    std::int32_t SuperUpItemID = 0;
    std::int64_t lastBoostsRefreshTime = 0;  // start of the current boost period, seconds from 1970
    ShopDataDic shopDataDic;

    ShopDataDic LoadShopDicJson();
    // The shop's save (the name is the one the callers know). False when the file was not written.
    bool SaveSkillDicJson(const ShopDataDic& dic);

    // The stored item, or a new one that is not stored.
    ShopItemInfo getShopItemInfo(std::int32_t itemID) const;
    bool HasShopItem(std::int32_t itemID) const { return shopDataDic.ShopDic.count(itemID) != 0; }
    // Buying a stored item again extends it by the new item's time; otherwise the item is stored.
    void saveShopItemInfo(std::int32_t itemID, const ShopItemInfo& info);
    void activeShopItem(std::int32_t itemID);
    void removeShopItemInfo(std::int32_t itemID);

    void RecordBoostsRefreshTime();
    std::int64_t getBoostRefreshLeftTime();

private:
    std::string _shopDicPath;
};

}  // namespace game
