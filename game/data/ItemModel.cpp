/*
 * Turns an ItemModel into ordered JSON and back. Writing puts out all four members, with null for
 * an absent config record; reading changes the given object in place and appends the members it
 * refused to skipped.
 */
#include "game/data/ItemModel.h"

#include "game/config/RecordJson.h"
#include "game/data/StoredJson.h"

namespace game {

void to_json(nlohmann::ordered_json& j, const ItemModel& m) {
    j = nlohmann::ordered_json::object();
    if (m.ConfigData) {
        nlohmann::ordered_json info;
        to_json(info, *m.ConfigData);
        j["ConfigData"] = std::move(info);
    } else {
        j["ConfigData"] = nullptr;
    }
    j["Id"] = m.Id;
    j["Name"] = stored::Text(m.Name);
    j["CurrrentShard"] = m.CurrrentShard;
}

void ReadItemModel(const nlohmann::json& j, ItemModel& m, std::vector<std::string>& skipped) {
    stored::ReadNotes notes;
    if (const auto* info = stored::Member(j, "ConfigData")) {
        if (info->is_null()) {
            m.ConfigData.reset();
        } else if (info->is_object()) {
            // Starts from a fresh record, so fields missing from the JSON get ItemInfo's initial
            // values and not those of the record m held before.
            ItemInfo read{};
            stored::ReadConfigRecord(*info, read, notes);
            m.ConfigData = read;
        } else {
            notes.Skip("ItemModel", "ConfigData");
        }
    }
    stored::Read(j, "ItemModel", "Id", m.Id, notes);
    stored::Read(j, "ItemModel", "Name", m.Name, notes);
    stored::Read(j, "ItemModel", "CurrrentShard", m.CurrrentShard, notes);
    skipped.insert(skipped.end(), notes.skipped.begin(), notes.skipped.end());
}

}  // namespace game
