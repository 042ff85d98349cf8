/*
 * Holds the timed shop items in memory and on disk, and tracks the period after which boosts
 * refresh. The constructor loads the file; later changes edit shopDataDic and write the whole file
 * again. The boost period is kept apart, in Prefs: getBoostRefreshLeftTime first has
 * RecordBoostsRefreshTime move the start forward, then counts from it.
 */
#include "game/data/ShopData.h"

#include <algorithm>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/storage/Prefs.h"
#include "game/data/DataMgr.h"
#include "game/data/DicJsonFile.h"
#include "game/data/FileSystem.h"

namespace game {

namespace {
constexpr const char* kBoostsRefreshTime = "BoostsRefreshTime";
}

ShopData::ShopData() {
    // Loading fills _shopDicPath, which is declared after shopDataDic, so it has to happen in the
    // body, once both members exist.
    shopDataDic = LoadShopDicJson();
}

const std::string& ShopData::shopDicPath() {
    if (_shopDicPath.empty()) _shopDicPath = FileSystem::PlayerFile("ShopDic.json");
    return _shopDicPath;
}

ShopDataDic ShopData::LoadShopDicJson() {
    ShopDataDic dic;
    dic.ShopDic =
        dicfile::Load<ShopItemInfo>(shopDicPath(), "ShopDic", "shopDic not found in  ", ReadShopItemInfo);
    return dic;
}

bool ShopData::SaveSkillDicJson(const ShopDataDic& dic) {
    return dicfile::Save(shopDicPath(), "ShopDic", dic.ShopDic);
}

ShopItemInfo ShopData::getShopItemInfo(std::int32_t itemID) const {
    const auto it = shopDataDic.ShopDic.find(itemID);
    if (it != shopDataDic.ShopDic.end()) return it->second;
    ShopItemInfo fresh;
    fresh.itemID = itemID;
    return fresh;
}

void ShopData::saveShopItemInfo(std::int32_t itemID, const ShopItemInfo& info) {
    auto it = shopDataDic.ShopDic.find(itemID);
    if (it != shopDataDic.ShopDic.end()) {
        // Only the running time changes; start, multiplier and active flag stay as stored. 3600
        // and 1800 give 5400, and the 64-bit sum is clamped so that it cannot wrap.
        const std::int64_t sum = static_cast<std::int64_t>(it->second.COUNTDOWN_TIME) + info.COUNTDOWN_TIME;
        it->second.COUNTDOWN_TIME = static_cast<std::int32_t>(std::clamp<std::int64_t>(
            sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    } else {
        shopDataDic.ShopDic.emplace(itemID, info);
    }
    SaveSkillDicJson(shopDataDic);
}

void ShopData::activeShopItem(std::int32_t itemID) {
    auto it = shopDataDic.ShopDic.find(itemID);
    if (it == shopDataDic.ShopDic.end()) return;
    it->second.isActive = true;
    SaveSkillDicJson(shopDataDic);
}

void ShopData::removeShopItemInfo(std::int32_t itemID) {
    if (shopDataDic.ShopDic.erase(itemID) == 0) return;
    SaveSkillDicJson(shopDataDic);
}

void ShopData::RecordBoostsRefreshTime() {
    eng::Prefs& prefs = eng::Engine::Get().prefs();
    const std::int64_t stored = prefs.GetInt(kBoostsRefreshTime, 0);
    lastBoostsRefreshTime = stored;
    std::int64_t now = DataMgr::SecondsSince(DataMgr::Instance().dateTime());
    // Zero means no start was recorded, so the current time becomes the start. Otherwise whole
    // periods are added to the stored start: 100 with period 60 and now 250 gives 250 - 150 % 60 =
    // 220.
    if (stored != 0) {
        // Back to the start of the running period; without a period length the stored start stays.
        now = TIME_COUNT_NUM > 0 ? now - (now - stored) % TIME_COUNT_NUM : stored;
    }
    lastBoostsRefreshTime = now;
    prefs.SetInt(kBoostsRefreshTime,
                 static_cast<int>(std::clamp<std::int64_t>(now, std::numeric_limits<int>::min(),
                                                           std::numeric_limits<int>::max())));
}

std::int64_t ShopData::getBoostRefreshLeftTime() {
    RecordBoostsRefreshTime();
    const std::int64_t now = DataMgr::SecondsSince(DataMgr::Instance().dateTime());
    const std::int64_t e = now - lastBoostsRefreshTime;
    const std::int64_t left = TIME_COUNT_NUM - e;
    if (left >= 0) return left;
    // Without a period length nothing is left to wait for, and the % below would divide by zero.
    if (TIME_COUNT_NUM <= 0) return 0;
    return TIME_COUNT_NUM - e % TIME_COUNT_NUM;
}

}  // namespace game
