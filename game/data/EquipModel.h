#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/config/EquipInfo.h"
#include "game/config/RecordFields.h"

namespace game {

// A piece of equipment the player owns. Models live in shared pointers: the character's worn and
// carried lists hold the same model, and equipping moves it from one list to the other.
class EquipModel : public std::enable_shared_from_this<EquipModel> {
public:
    EquipModel() = default;
    explicit EquipModel(const EquipInfo& info);

    std::int32_t ConfigId = 0;
    RecordText Name;

    // Reading clamps the stored level to 1..99 and keeps the clamped value.
    std::int32_t CurrrentLv();
    void SetCurrrentLv(std::int32_t lv) { currrentLv = lv; }

    // The kept record, or the Equip row of ConfigId when there is none; nothing when ConfigId is
    // not positive or the row is missing.
    const std::optional<EquipInfo>& ConfigData();

    bool IsEquiped() const { return isEquiped; }
    // Moves the model between the character's carried and worn lists. A model already in the
    // target list is not added a second time.
    void SetIsEquiped(bool on);

private:
    friend class CharacterData;
    friend void to_json(nlohmann::ordered_json& j, const EquipModel& m);
    friend void ReadEquipModel(const nlohmann::json& j, EquipModel& m, std::vector<std::string>& skipped);

    bool isEquiped = false;
    std::optional<EquipInfo> _configData;
    std::int32_t currrentLv = 1;
};

// Stored members: ConfigId, Name, currrentLv.
void to_json(nlohmann::ordered_json& j, const EquipModel& m);
void ReadEquipModel(const nlohmann::json& j, EquipModel& m, std::vector<std::string>& skipped);

}  // namespace game
