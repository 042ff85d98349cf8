/*
 * Writes and reads a ShopItemInfo through one field list, which fixes the keys and their order for
 * both directions.
 */
#include "game/data/ShopItemInfo.h"

#include "game/data/StoredJson.h"

namespace game {

namespace {
// A key missing from the JSON leaves its field as the caller passed it and adds nothing to
// skipped; only a value of the wrong kind or range is noted there.
constexpr auto kFields = std::make_tuple(stored::Plain("itemID", &ShopItemInfo::itemID),
                                         stored::Plain("isActive", &ShopItemInfo::isActive),
                                         stored::Plain("itemActiveTime", &ShopItemInfo::itemActiveTime),
                                         stored::Plain("COUNTDOWN_TIME", &ShopItemInfo::COUNTDOWN_TIME),
                                         stored::Plain("atkMultiple", &ShopItemInfo::atkMultiple));
}  // namespace

void to_json(nlohmann::ordered_json& j, const ShopItemInfo& s) {
    j = stored::WriteFields(s, kFields);
}

void ReadShopItemInfo(const nlohmann::json& j, ShopItemInfo& s, std::vector<std::string>& skipped) {
    stored::ReadNotes notes;
    stored::ReadFields(j, "ShopItemInfo", s, kFields, notes);
    skipped.insert(skipped.end(), notes.skipped.begin(), notes.skipped.end());
}

}  // namespace game
