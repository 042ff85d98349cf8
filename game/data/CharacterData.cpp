#include "game/data/CharacterData.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/data/StoredJson.h"
#include "game/framework/CoreEvent.h"
#include "game/framework/ECoreEventType.h"
#include "game/framework/EventMgr.h"
#include "game/util/ObjectBytes.h"

namespace game {

using stored::Json;

namespace {
// The same model object is never in a list twice.
template <class P>
void AddOnce(std::vector<P>& list, const P& m) {
    if (m && std::find(list.begin(), list.end(), m) == list.end()) list.push_back(m);
}
}  // namespace

void CharacterData::AddItem(const ItemModelPtr& item) {
    if (!item) return;
    AddOnce(_itemList, item);
    EventMgr::DispatchEvent(CoreEvent<ItemModelPtr>(ECoreEventType::EID_OnRewardItem, item));
}

void CharacterData::AddItem(const std::vector<ItemModelPtr>& list) {
    for (const auto& item : list) AddOnce(_itemList, item);
    EventMgr::DispatchEvent(CoreEvent<std::vector<ItemModelPtr>>(ECoreEventType::EID_OnRewardItemList, list));
}

void CharacterData::AddEquip(const EquipModelPtr& item) {
    if (!item) return;
    AddOnce(item->IsEquiped() ? _equipedList : _equipList, item);
    EventMgr::DispatchEvent(CoreEvent<EquipModelPtr>(ECoreEventType::EID_OnRewardEquipment, item));
}

void CharacterData::AddEquip(const std::vector<EquipModelPtr>& list) {
    for (const auto& item : list)
        if (item) AddOnce(item->IsEquiped() ? _equipedList : _equipList, item);
    EventMgr::DispatchEvent(
        CoreEvent<std::vector<EquipModelPtr>>(ECoreEventType::EID_OnRewardEquipmentList, list));
}

void CharacterData::AddEquipWithNoEquiped(const std::vector<EquipModelPtr>& list) {
    for (const auto& item : list) AddOnce(_equipList, item);
    EventMgr::DispatchEvent(
        CoreEvent<std::vector<EquipModelPtr>>(ECoreEventType::EID_OnRewardEquipmentList, list));
}

namespace {

template <class P>
Json ModelList(const std::vector<P>& list) {
    Json a = Json::array();
    for (const auto& m : list) {
        if (!m) continue;
        Json e;
        to_json(e, *m);
        a.push_back(std::move(e));
    }
    return a;
}

template <class M, class ReadFn>
void ReadModelList(const Json& j, std::string_view name, std::vector<std::shared_ptr<M>>& out,
                   stored::ReadNotes& notes, ReadFn read) {
    const Json* v = stored::Member(j, name);
    if (!v) return;
    if (!v->is_array()) {
        notes.Skip("CharacterData", name);
        return;
    }
    out.clear();
    for (const Json& e : *v) {
        if (!e.is_object()) {
            notes.Skip("CharacterData", name);
            continue;
        }
        auto m = std::make_shared<M>();
        read(e, *m, notes.skipped);
        out.push_back(std::move(m));
    }
}

Json PlaceStatisticsJson(const std::map<std::string, PlaceTotals, std::less<>>& places) {
    Json o = Json::object();
    for (const auto& [kind, t] : places) o[kind] = Json{{"income", t.income}, {"uses", t.uses}};
    return o;
}

// Entries that are not two whole numbers are left out; a negative figure reads as 0.
void ReadPlaceStatistics(const Json& j, std::map<std::string, PlaceTotals, std::less<>>& out,
                         stored::ReadNotes& notes) {
    const Json* v = stored::Member(j, "PlaceStatistics");
    if (!v) return;
    if (!v->is_object()) {
        notes.Skip("CharacterData", "PlaceStatistics");
        return;
    }
    out.clear();
    for (const auto& [kind, e] : v->items()) {
        PlaceTotals t;
        const Json* income = e.is_object() ? stored::Member(e, "income") : nullptr;
        const Json* uses = e.is_object() ? stored::Member(e, "uses") : nullptr;
        if (!income || !uses || !stored::ToInt64(*income, t.income) || !stored::ToInt64(*uses, t.uses)) {
            notes.Skip("CharacterData", "PlaceStatistics." + kind);
            continue;
        }
        t.income = std::max<std::int64_t>(t.income, 0);
        t.uses = std::max<std::int64_t>(t.uses, 0);
        out[kind] = t;
    }
}

}  // namespace

bool CharacterData::IsWholeNumberText(std::string_view s) {
    if (!s.empty() && s[0] == '-') s.remove_prefix(1);
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string CharacterData::ToJsonText() const {
    Json j = Json::object();
    j["Id"] = Id;
    j["NickName"] = stored::Text(NickName);
    // A reference to a live object means nothing to another run; only "none" is written as 0.
    const eng::Object* head = HeadImage.Get();
    j["HeadImage"] = Json{{"instanceID", head ? static_cast<std::int64_t>(head->SlotIndex()) + 1 : 0}};
    j["Level"] = Level;
    j["WatchVideoTime"] = WatchVideoTime;
    j["Gold"] = Gold;
    j["CurSelectedChapterID"] = CurSelectedChapterID;
    j["CurStageLevel"] = CurStageLevel;
    j["OfflineMinite"] = OfflineMinite;
    j["OfflineHour"] = OfflineHour;
    j["OfflineSecond"] = OfflineSecond;
    j["CurrentBuildingIndex"] = CurrentBuildingIndex;
    j["CurrentNeedBuildingLv"] = CurrentNeedBuildingLv;
    j["CurrentSpeedLv"] = CurrentSpeedLv;
    j["CurrentPeopleLmLv"] = CurrentPeopleLmLv;
    j["IntMoney"] = IntMoney;
    j["CurrentLvExp"] = CurrentLvExp;
    Json buildings = Json::array();
    for (std::size_t i = 0; i < recordedBuildings.size(); ++i) buildings.push_back(Json::object());
    j["recordedBuildings"] = std::move(buildings);
    j["reccordBytes"] = stored::Bytes(reccordBytes);
    j["OfflineRecord"] = stored::Text(OfflineRecord);
    j["_equipedList"] = ModelList(_equipedList);
    j["_equipList"] = ModelList(_equipList);
    j["_itemList"] = ModelList(_itemList);
    j["allList"] = stored::Bytes(allList);
    j["PlaceStatistics"] = PlaceStatisticsJson(PlaceStatistics);
    return j.dump();
}

bool CharacterData::FromJsonText(std::string_view text, CharacterData& out, std::string& error,
                                 std::vector<std::string>& skipped) {
    const Json j = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) {
        error = "it is not well-formed JSON";
        return false;
    }
    if (!j.is_object()) {
        error = "it is not a JSON object";
        return false;
    }
    stored::ReadNotes notes;
    constexpr std::string_view kOwner = "CharacterData";
    stored::Read(j, kOwner, "Id", out.Id, notes);
    stored::Read(j, kOwner, "NickName", out.NickName, notes);
    stored::Read(j, kOwner, "Level", out.Level, notes);
    stored::Read(j, kOwner, "WatchVideoTime", out.WatchVideoTime, notes);
    {
        // Gold must stay a whole number for the big-integer arithmetic.
        std::string gold = out.Gold;
        stored::Read(j, kOwner, "Gold", gold, notes);
        if (IsWholeNumberText(gold))
            out.Gold = std::move(gold);
        else
            notes.Skip(kOwner, "Gold");
    }
    stored::Read(j, kOwner, "CurSelectedChapterID", out.CurSelectedChapterID, notes);
    stored::Read(j, kOwner, "CurStageLevel", out.CurStageLevel, notes);
    stored::Read(j, kOwner, "OfflineMinite", out.OfflineMinite, notes);
    stored::Read(j, kOwner, "OfflineHour", out.OfflineHour, notes);
    stored::Read(j, kOwner, "OfflineSecond", out.OfflineSecond, notes);
    stored::Read(j, kOwner, "CurrentBuildingIndex", out.CurrentBuildingIndex, notes);
    stored::Read(j, kOwner, "CurrentNeedBuildingLv", out.CurrentNeedBuildingLv, notes);
    stored::Read(j, kOwner, "CurrentSpeedLv", out.CurrentSpeedLv, notes);
    stored::Read(j, kOwner, "CurrentPeopleLmLv", out.CurrentPeopleLmLv, notes);
    stored::Read(j, kOwner, "IntMoney", out.IntMoney, notes);
    stored::Read(j, kOwner, "CurrentLvExp", out.CurrentLvExp, notes);
    stored::Read(j, kOwner, "reccordBytes", out.reccordBytes, notes);
    stored::Read(j, kOwner, "OfflineRecord", out.OfflineRecord, notes);
    ReadModelList(j, "_equipedList", out._equipedList, notes, ReadEquipModel);
    ReadModelList(j, "_equipList", out._equipList, notes, ReadEquipModel);
    ReadModelList(j, "_itemList", out._itemList, notes, ReadItemModel);
    stored::Read(j, kOwner, "allList", out.allList, notes);
    ReadPlaceStatistics(j, out.PlaceStatistics, notes);
    // Worn models are equipped: the flag itself is not stored.
    for (const auto& m : out._equipedList) m->isEquiped = true;

    // The JSON list has no values of its own: the buildings come from their binary form.
    out.recordedBuildings.clear();
    if (out.reccordBytes && !out.reccordBytes->empty()) {
        if (auto list = FuncUtil::BytesToObject<std::vector<Scene01Info>>(*out.reccordBytes))
            out.recordedBuildings = std::move(*list);
        else
            notes.Skip(kOwner, "reccordBytes");
    }
    skipped.insert(skipped.end(), notes.skipped.begin(), notes.skipped.end());
    return true;
}

}  // namespace game
