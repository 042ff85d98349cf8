#include "game/data/ShopItemInfo.h"

#include "game/data/StoredJson.h"

namespace game {

void to_json(nlohmann::ordered_json& j, const ShopItemInfo& s) {
    j = nlohmann::ordered_json::object();
    j["itemID"] = s.itemID;
    j["isActive"] = s.isActive;
    j["itemActiveTime"] = s.itemActiveTime;
    j["COUNTDOWN_TIME"] = s.COUNTDOWN_TIME;
    j["atkMultiple"] = s.atkMultiple;
}

void ReadShopItemInfo(const nlohmann::json& j, ShopItemInfo& s, std::vector<std::string>& skipped) {
    stored::ReadNotes notes;
    stored::Read(j, "ShopItemInfo", "itemID", s.itemID, notes);
    stored::Read(j, "ShopItemInfo", "isActive", s.isActive, notes);
    stored::Read(j, "ShopItemInfo", "itemActiveTime", s.itemActiveTime, notes);
    stored::Read(j, "ShopItemInfo", "COUNTDOWN_TIME", s.COUNTDOWN_TIME, notes);
    stored::Read(j, "ShopItemInfo", "atkMultiple", s.atkMultiple, notes);
    skipped.insert(skipped.end(), notes.skipped.begin(), notes.skipped.end());
}

}  // namespace game
