#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "game/config/Scene01Info.h"

namespace game {

using StoredBytes = std::optional<std::vector<std::uint8_t>>;

// The player's character record: the resort's part of it (money, level, upgrade levels and the
// record of finished buildings).
class CharacterData {
public:
    std::int32_t Level = 1;
    std::int32_t CurrentBuildingIndex = 1;
    std::int32_t CurrentNeedBuildingLv = 1;
    std::int32_t CurrentSpeedLv = 1;
    std::int32_t CurrentPeopleLmLv = 1;
    std::int32_t IntMoney = 20000;
    std::int32_t CurrentLvExp = 0;
    // In memory; the stored form is reccordBytes.
    std::vector<Scene01Info> recordedBuildings;
    StoredBytes reccordBytes;
};

}  // namespace game
