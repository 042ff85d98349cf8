#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "game/config/RecordFields.h"
#include "game/config/Scene01Info.h"
#include "game/data/EquipModel.h"
#include "game/data/ItemModel.h"

namespace game {

using EquipModelPtr = std::shared_ptr<EquipModel>;
using ItemModelPtr = std::shared_ptr<ItemModel>;
using StoredBytes = std::optional<std::vector<std::uint8_t>>;

// What one kind of earning place has taken in, over every level of its places.
struct PlaceTotals {
    std::int64_t income = 0;
    std::int64_t uses = 0;
    bool operator==(const PlaceTotals&) const = default;
};

// The player's stored character record. The public fields are stored in this order, then the
// three private lists, then allList.
class CharacterData {
public:
    std::int32_t Id = 0;
    RecordText NickName;
    eng::Handle<eng::Object> HeadImage;  // stored as the engine's reference object
    std::int32_t Level = 1;
    std::int32_t WatchVideoTime = 0;
    std::string Gold = "0";  // decimal digit text
    std::int32_t CurSelectedChapterID = 1001;
    std::int32_t CurStageLevel = 1;
    std::int32_t OfflineMinite = 0;
    std::int32_t OfflineHour = 0;
    std::int32_t OfflineSecond = 0;
    std::int32_t CurrentBuildingIndex = 1;
    std::int32_t CurrentNeedBuildingLv = 1;
    std::int32_t CurrentSpeedLv = 1;
    std::int32_t CurrentPeopleLmLv = 1;
    std::int32_t IntMoney = 20000;
    std::int32_t CurrentLvExp = 0;
    // In memory only; the stored form is reccordBytes (the JSON keeps one empty object per entry).
    std::vector<Scene01Info> recordedBuildings;
    StoredBytes reccordBytes;
    RecordText OfflineRecord;  // JSON text of the last save time
    StoredBytes allList;
    // Per kind of earning place ("bar", "restaurant", ...); stored after allList, absent in
    // older records (which then start from zero).
    std::map<std::string, PlaceTotals, std::less<>> PlaceStatistics;
    // Renovations bought after the build order; stored after IncomePerSecond, absent in older records (none).
    std::int32_t Renovations = 0;
    // Money per second of real time the resort earned over its last minutes of play, written at
    // every save: what it earns while the player is away. Old records without it read as 0.
    float IncomePerSecond = 0.f;

    // A record with no progress at all: the map loader starts such a game with the starting money.
    bool IsNewGame() const;

    const std::vector<ItemModelPtr>& ItemList() const { return _itemList; }
    const std::vector<EquipModelPtr>& EquipList() const { return _equipList; }
    const std::vector<EquipModelPtr>& EquipedList() const { return _equipedList; }

    // Each announces on the bus after changing the lists. A model already in its list is not
    // added a second time.
    void AddItem(const ItemModelPtr& item);                              // EID_OnRewardItem
    void AddItem(const std::vector<ItemModelPtr>& list);                 // EID_OnRewardItemList
    void AddEquip(const EquipModelPtr& item);                            // EID_OnRewardEquipment
    void AddEquip(const std::vector<EquipModelPtr>& list);               // EID_OnRewardEquipmentList
    void AddEquipWithNoEquiped(const std::vector<EquipModelPtr>& list);  // EID_OnRewardEquipmentList

    // The JSON form, members named and ordered as the fields above.
    std::string ToJsonText() const;
    // Fills the members found and leaves the others as they are. False with a reason when the
    // text is not a JSON object; members of the wrong kind are left out and named in `skipped`.
    // recordedBuildings is rebuilt from reccordBytes.
    static bool FromJsonText(std::string_view text, CharacterData& out, std::string& error,
                             std::vector<std::string>& skipped);

    // An optional '-' and one or more decimal digits: the form Gold is kept in.
    static bool IsWholeNumberText(std::string_view s);

private:
    friend class EquipModel;
    // The list of stored members (CharacterData.cpp).
    static auto StoredFields();
    std::vector<EquipModelPtr> _equipedList;
    std::vector<EquipModelPtr> _equipList;
    std::vector<ItemModelPtr> _itemList;
};

}  // namespace game
