#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/config/RecordFields.h"

namespace game {

// The stored account record: who the player is and the diamonds.
class AccountData {
public:
    RecordText Account;
    RecordText OpenId;
    std::int32_t PayedDiamond = 0;
    std::int32_t FreeDiamond = 0;

    // Nothing is received from anywhere: the game keeps no online account.
    void RecieveData() {}

    std::string ToJsonText() const;
    static bool FromJsonText(std::string_view text, AccountData& out, std::string& error,
                             std::vector<std::string>& skipped);
};

}  // namespace game
