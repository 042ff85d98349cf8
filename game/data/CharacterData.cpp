/*
 * Changes the player's item and equipment lists, announces additions on the event bus, and turns
 * the whole record into JSON text and back. StoredFields is the hub of the storing half:
 * ToJsonText and FromJsonText both walk the same tuple of fields, so a member added there is
 * written and read in one place. The helpers before it handle the model lists and the totals per
 * place. Reading is forgiving: a bad member is noted and passed over, and once the fields are read
 * the worn flags and the building list are rebuilt from them.
 */
#include "game/data/CharacterData.h"

#include <algorithm>
#include <limits>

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
    // Compares pointers, not contents: two models with equal values are both kept, while the same
    // shared object is added once. Null pointers are filtered here too, so the list overloads can
    // pass their elements on unchecked.
    if (m && std::find(list.begin(), list.end(), m) == list.end()) list.push_back(m);
}
}  // namespace

void CharacterData::AddItem(const ItemModelPtr& item) {
    if (!item) return;
    AddOnce(_itemList, item);
    // The event goes out even when the model was in the list already; only the list stays as it
    // was.
    EventMgr::DispatchEvent(CoreEvent<ItemModelPtr>(ECoreEventType::EID_OnRewardItem, item));
}

void CharacterData::AddItem(const std::vector<ItemModelPtr>& list) {
    for (const auto& item : list) AddOnce(_itemList, item);
    // One event carries the list as it was passed in, nulls and repeats included, so it can hold
    // more entries than were added. An empty list is announced as well.
    EventMgr::DispatchEvent(CoreEvent<std::vector<ItemModelPtr>>(ECoreEventType::EID_OnRewardItemList, list));
}

void CharacterData::AddEquip(const EquipModelPtr& item) {
    if (!item) return;
    // The flag picks the list only at the moment of the call, so it has to be set before the model
    // is added.
    AddOnce(item->IsEquiped() ? _equipedList : _equipList, item);
    EventMgr::DispatchEvent(CoreEvent<EquipModelPtr>(ECoreEventType::EID_OnRewardEquipment, item));
}

void CharacterData::AddEquip(const std::vector<EquipModelPtr>& list) {
    // The null test must stand here, because IsEquiped is called on the model before AddOnce gets
    // to test it.
    for (const auto& item : list)
        if (item) AddOnce(item->IsEquiped() ? _equipedList : _equipList, item);
    EventMgr::DispatchEvent(
        CoreEvent<std::vector<EquipModelPtr>>(ECoreEventType::EID_OnRewardEquipmentList, list));
}

void CharacterData::AddEquipWithNoEquiped(const std::vector<EquipModelPtr>& list) {
    // Everything goes to the unworn list, whatever the model's own flag says.
    for (const auto& item : list) AddOnce(_equipList, item);
    EventMgr::DispatchEvent(
        CoreEvent<std::vector<EquipModelPtr>>(ECoreEventType::EID_OnRewardEquipmentList, list));
}

namespace {

template <class P>
Json ModelList(const std::vector<P>& list) {
    Json a = Json::array();
    for (const auto& m : list) {
        // A null leaves no placeholder, so the stored array can be shorter than the list.
        if (!m) continue;
        Json e;
        to_json(e, *m);
        a.push_back(std::move(e));
    }
    return a;
}

// A value that is not an array leaves `out` as it was; an array replaces its whole content. An
// element that is not an object is noted and dropped while the others keep their order, so an
// array of object, 5, object gives two models and one note.
template <class M, class ReadFn>
void ReadModelList(const stored::ReadJson& value, std::string_view name, std::vector<std::shared_ptr<M>>& out,
                   stored::ReadNotes& notes, ReadFn read) {
    const stored::ReadJson* v = &value;
    if (!v->is_array()) {
        notes.Skip("CharacterData", name);
        return;
    }
    out.clear();
    for (const stored::ReadJson& e : *v) {
        if (!e.is_object()) {
            notes.Skip("CharacterData", name);
            continue;
        }
        auto m = std::make_shared<M>();
        read(e, *m, notes.skipped);
        // The model is kept even when `read` has added to the notes.
        out.push_back(std::move(m));
    }
}

Json PlaceStatisticsJson(const std::map<std::string, PlaceTotals, std::less<>>& places) {
    Json o = Json::object();
    for (const auto& [kind, t] : places) o[kind] = Json{{"income", t.income}, {"uses", t.uses}};
    return o;
}

// Entries that are not two whole numbers are left out; a negative figure reads as 0.
void ReadPlaceStatistics(const stored::ReadJson& value, std::map<std::string, PlaceTotals, std::less<>>& out,
                         stored::ReadNotes& notes) {
    const stored::ReadJson* v = &value;
    if (!v->is_object()) {
        notes.Skip("CharacterData", "PlaceStatistics");
        return;
    }
    // Cleared only after the kind check, so a value that is not an object leaves the totals as
    // they were.
    out.clear();
    for (const auto& [kind, e] : v->items()) {
        // Filled locally and copied to `out` only when both figures are read: a good income beside
        // a bad uses leaves no half-filled entry.
        PlaceTotals t;
        const stored::ReadJson* income = e.is_object() ? stored::Member(e, "income") : nullptr;
        const stored::ReadJson* uses = e.is_object() ? stored::Member(e, "uses") : nullptr;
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
    // One sign is taken off and at least one digit must follow: "-5" and "007" pass, while "",
    // "-", "+5" and "1.5" do not. Length is not limited, so the number may lie far beyond 64 bits.
    if (!s.empty() && s[0] == '-') s.remove_prefix(1);
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

bool CharacterData::IsNewGame() const {
    // Buildings count whether they are in the decoded list or only in the bytes. Money and gold
    // are not looked at, so a changed balance alone still leaves the game new.
    const bool noBuildings = recordedBuildings.empty() && (!reccordBytes || reccordBytes->empty());
    return noBuildings && Level == 1 && CurrentLvExp == 0 && CurrentBuildingIndex == 1 &&
           CurrentNeedBuildingLv == 1 && CurrentSpeedLv == 1 && CurrentPeopleLmLv == 1;
}

// The stored members, in stored order: one list gives the writing, the reading and the ranges.
// Levels and indexes start at 1; money and experience are never negative. The upper limits lie
// far beyond any table, low enough that no sum built on them overflows.
auto CharacterData::StoredFields() {
    using C = CharacterData;
    using stored::Json;
    using stored::ReadJson;
    using stored::ReadNotes;
    constexpr std::int32_t kMaxLevel = 100000;
    constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();
    // The strings are the names in the stored text. Renaming a C++ member is harmless, but
    // changing a string cuts existing records off from that value.
    return std::make_tuple(
        stored::Plain("Id", &C::Id), stored::Plain("NickName", &C::NickName),
        // A reference to a live object means nothing to another run; only "none" is written as 0.
        stored::Custom<C>(
            "HeadImage",
            [](const C& c) {
                const eng::Object* head = c.HeadImage.Get();
                // Slot 0 is written as 1, which keeps it apart from "no object", written as 0. The
                // reader below ignores the value.
                return Json{{"instanceID", head ? static_cast<std::int64_t>(head->SlotIndex()) + 1 : 0}};
            },
            [](const ReadJson&, C&, ReadNotes&) {}),
        stored::Ranged("Level", &C::Level, 1, kMaxLevel), stored::Plain("WatchVideoTime", &C::WatchVideoTime),
        // Gold must stay a whole number for the big-integer arithmetic.
        stored::Custom<C>(
            "Gold", [](const C& c) { return Json(c.Gold); },
            [](const ReadJson& v, C& c, ReadNotes& notes) {
                // A null leaves the gold as it was, without a note. A JSON number such as 500 is
                // noted as skipped, since only text passes.
                if (v.is_null()) return;
                if (v.is_string() && IsWholeNumberText(v.get_ref<const std::string&>()))
                    c.Gold = v.get<std::string>();
                else
                    notes.Skip("CharacterData", "Gold");
            }),
        stored::Plain("CurSelectedChapterID", &C::CurSelectedChapterID),
        stored::Plain("CurStageLevel", &C::CurStageLevel), stored::Plain("OfflineMinite", &C::OfflineMinite),
        stored::Plain("OfflineHour", &C::OfflineHour), stored::Plain("OfflineSecond", &C::OfflineSecond),
        stored::Ranged("CurrentBuildingIndex", &C::CurrentBuildingIndex, 1, kMaxLevel),
        stored::Ranged("CurrentNeedBuildingLv", &C::CurrentNeedBuildingLv, 1, kMaxLevel),
        stored::Ranged("CurrentSpeedLv", &C::CurrentSpeedLv, 1, kMaxLevel),
        stored::Ranged("CurrentPeopleLmLv", &C::CurrentPeopleLmLv, 1, kMaxLevel),
        stored::Ranged("IntMoney", &C::IntMoney, 0, kMaxInt),
        stored::Ranged("CurrentLvExp", &C::CurrentLvExp, 0, kMaxInt),
        // The JSON list has no values of its own: the buildings come from their binary form.
        stored::Custom<C>(
            "recordedBuildings",
            [](const C& c) {
                Json a = Json::array();
                // Only the count shows here: three buildings give three empty objects. Whoever
                // changes recordedBuildings has to renew reccordBytes too, or the change is not
                // stored.
                for (std::size_t i = 0; i < c.recordedBuildings.size(); ++i) a.push_back(Json::object());
                return a;
            },
            [](const ReadJson&, C&, ReadNotes&) {}),
        stored::Plain("reccordBytes", &C::reccordBytes), stored::Plain("OfflineRecord", &C::OfflineRecord),
        stored::Custom<C>(
            "_equipedList", [](const C& c) { return ModelList(c._equipedList); },
            [](const ReadJson& v, C& c, ReadNotes& notes) {
                ReadModelList(v, "_equipedList", c._equipedList, notes, ReadEquipModel);
            }),
        stored::Custom<C>(
            "_equipList", [](const C& c) { return ModelList(c._equipList); },
            [](const ReadJson& v, C& c, ReadNotes& notes) {
                ReadModelList(v, "_equipList", c._equipList, notes, ReadEquipModel);
            }),
        stored::Custom<C>(
            "_itemList", [](const C& c) { return ModelList(c._itemList); },
            [](const ReadJson& v, C& c, ReadNotes& notes) {
                ReadModelList(v, "_itemList", c._itemList, notes, ReadItemModel);
            }),
        stored::Plain("allList", &C::allList),
        stored::Custom<C>(
            "PlaceStatistics", [](const C& c) { return PlaceStatisticsJson(c.PlaceStatistics); },
            [](const ReadJson& v, C& c, ReadNotes& notes) {
                ReadPlaceStatistics(v, c.PlaceStatistics, notes);
            }),
        stored::Ranged("IncomePerSecond", &C::IncomePerSecond, 0.f, static_cast<float>(kMaxInt)),
        stored::Ranged("Renovations", &C::Renovations, 0, kMaxInt));
}

std::string CharacterData::ToJsonText() const {
    return stored::WriteFields(*this, StoredFields()).dump();
}

bool CharacterData::FromJsonText(std::string_view text, CharacterData& out, std::string& error,
                                 std::vector<std::string>& skipped) {
    stored::ReadJson j;
    // When this fails, `out` and `skipped` are still as the caller passed them.
    if (!stored::ParseObject(text, j, error)) return false;
    stored::ReadNotes notes;
    // Has to run before the two steps below, which work on the worn list and the bytes it fills.
    stored::ReadFields(j, "CharacterData", out, StoredFields(), notes);
    // Worn models are equipped: the flag itself is not stored.
    for (const auto& m : out._equipedList) m->isEquiped = true;
    // Emptied first, so that missing, empty or undecodable bytes give no buildings instead of
    // those of an earlier record.
    out.recordedBuildings.clear();
    if (out.reccordBytes && !out.reccordBytes->empty()) {
        if (auto list = FuncUtil::BytesToObject<std::vector<Scene01Info>>(*out.reccordBytes))
            out.recordedBuildings = std::move(*list);
        else
            notes.Skip("CharacterData", "reccordBytes");
    }
    // Appended, so earlier notes in the caller's list survive. The result is true even with
    // members left out; a caller that needs a complete record must check this list as well.
    skipped.insert(skipped.end(), notes.skipped.begin(), notes.skipped.end());
    return true;
}

}  // namespace game
