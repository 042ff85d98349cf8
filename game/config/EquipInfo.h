/*
 * Describes one row of the "Equip" table as a plain record. ConfigMgr::DicToObject starts from a
 * default record and gives each field the cell of the column with its name. The field's C++ type
 * decides how the cell is read: 32-bit integers are parsed, text is copied as it stands.
 */
#pragma once
#include <cstdint>
#include <string_view>
#include <tuple>

#include "game/config/RecordFields.h"

namespace game {

// A piece of equipment, keyed by `Id`.
struct EquipInfo {
    std::int32_t Id = 0;
    RecordText EquipName;
    std::int32_t EquipType = 0;
    std::int32_t Quality = 0;
    RecordText IconId;
    RecordText SourceID;
    // Text, so a cell that is not a plain integer arrives here whole; the same cell in an integer
    // field such as LvMax would become 0.
    RecordText BaseVal;
    std::int32_t LvMax = 0;
    RecordText LvUpVal;
    RecordText RndVal;
    RecordText SuccessRate;
    std::int32_t LvUpPer = 0;
    RecordText LvUpGold;
    RecordText LvUpChip;
    RecordText AdditionalId;
    std::int32_t ActionID = 0;

    static constexpr std::string_view RecordName = "EquipInfo";
    static constexpr std::string_view TableName = "Equip";
    // The quoted string is the column looked up in the row. A member without an entry here has no
    // column tied to it, and a renamed column has to be renamed here too.
    static constexpr auto Fields() {
        return std::make_tuple(Field("Id", &EquipInfo::Id), Field("EquipName", &EquipInfo::EquipName),
                               Field("EquipType", &EquipInfo::EquipType), Field("Quality", &EquipInfo::Quality),
                               Field("IconId", &EquipInfo::IconId), Field("SourceID", &EquipInfo::SourceID),
                               Field("BaseVal", &EquipInfo::BaseVal), Field("LvMax", &EquipInfo::LvMax),
                               Field("LvUpVal", &EquipInfo::LvUpVal), Field("RndVal", &EquipInfo::RndVal),
                               Field("SuccessRate", &EquipInfo::SuccessRate), Field("LvUpPer", &EquipInfo::LvUpPer),
                               Field("LvUpGold", &EquipInfo::LvUpGold), Field("LvUpChip", &EquipInfo::LvUpChip),
                               Field("AdditionalId", &EquipInfo::AdditionalId),
                               Field("ActionID", &EquipInfo::ActionID));
    }
    bool operator==(const EquipInfo&) const = default;
};

}  // namespace game
