/*
 * Builds an equipment model from a config record or from saved JSON, and keeps it in step with the
 * character's two lists. Saved data carries the id, name and level, and the config record is
 * looked up through ConfigId when first asked for. The equipped flag is not among the saved
 * members.
 */
#include "game/data/EquipModel.h"

#include <algorithm>

#include "game/config/ConfigMgr.h"
#include "game/data/CharacterData.h"
#include "game/data/DataMgr.h"
#include "game/data/StoredJson.h"

namespace game {

EquipModel::EquipModel(const EquipInfo& info) : ConfigId(info.Id), Name(info.EquipName), _configData(info) {}

std::int32_t EquipModel::CurrrentLv() {
    currrentLv = std::clamp<std::int32_t>(currrentLv, 1, 99);
    return currrentLv;
}

const std::optional<EquipInfo>& EquipModel::ConfigData() {
    // A kept record is returned even if ConfigId changes later; a lookup that found nothing is
    // tried again on the next call.
    if (!_configData && ConfigId > 0)
        _configData = ConfigMgr::DicToObject<EquipInfo>(ConfigMgr::Instance().getLine(ConfigId, "Equip"));
    return _configData;
}

void EquipModel::SetIsEquiped(bool on) {
    // Set even for a model that no shared pointer owns.
    isEquiped = on;
    const std::shared_ptr<EquipModel> self = weak_from_this().lock();
    if (!self) return;  // not held by anyone, so in no list
    CharacterData& c = DataMgr::Instance().characterData();
    auto& to = on ? c._equipedList : c._equipList;
    auto& from = on ? c._equipList : c._equipedList;
    if (std::find(to.begin(), to.end(), self) == to.end()) to.push_back(self);
    from.erase(std::remove(from.begin(), from.end(), self), from.end());
}

void to_json(nlohmann::ordered_json& j, const EquipModel& m) {
    j = nlohmann::ordered_json::object();
    j["ConfigId"] = m.ConfigId;
    j["Name"] = stored::Text(m.Name);
    // Written as stored: a level set to 120 is saved as 120 unless CurrrentLv() has clamped it to
    // 99 first.
    j["currrentLv"] = m.currrentLv;
}

void ReadEquipModel(const nlohmann::json& j, EquipModel& m, std::vector<std::string>& skipped) {
    stored::ReadNotes notes;
    stored::Read(j, "EquipModel", "ConfigId", m.ConfigId, notes);
    stored::Read(j, "EquipModel", "Name", m.Name, notes);
    stored::Read(j, "EquipModel", "currrentLv", m.currrentLv, notes);
    skipped.insert(skipped.end(), notes.skipped.begin(), notes.skipped.end());
}

}  // namespace game
