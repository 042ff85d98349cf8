#pragma once
#include <cstdint>
#include <map>

#include "game/data/MySkillInfo.h"

namespace game {

// The content of the skill file: skill id -> learned skill.
struct SkillDataDic {
    std::map<std::int32_t, MySkillInfo> SkillDic;
};

}  // namespace game
