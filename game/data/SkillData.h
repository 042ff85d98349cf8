#pragma once
#include <cstdint>
#include <string>

#include "game/data/MySkillAtk.h"
#include "game/data/MySkillInfo.h"
#include "game/data/SkillDataDic.h"

namespace game {

enum class SKILL_LEVELUP_MODE { ONE = 0, TEN = 1, FIFTY = 2, MAX = 3 };

// The learned skills, kept in "/SkillDic.json" under the document folder.
class SkillData {
public:
    SkillData();

    const std::string& skillDicPath();

    SKILL_LEVELUP_MODE skillLevelUpMode = SKILL_LEVELUP_MODE::ONE;
    std::string SkillStr;
    SkillDataDic skillDataDic;

    SkillDataDic LoadSkillDicJson();
    bool SaveSkillDicJson(const SkillDataDic& dic);

    // The stored skill, or a new empty one that is not stored.
    MySkillInfo getSkillInfo(std::int32_t skillID) const;
    // Stores the skill under its id (replacing what is there) and saves the file.
    void saveSkillInfo(std::int32_t skillID, const MySkillInfo& info);

    // Sum of the skills' attacks in the largest unit, times the running shop multiplier.
    MySkillAtk getAllSkillAtk();
    // The skill whose next level is cheapest (smallest unit, then smallest cost).
    MySkillInfo getTheMinCostSkillInfo() const;
    // 1000^arg written as a float in the general format, when the Unit table has that unit.
    static std::string getUnitIndex(std::int32_t arg);

private:
    std::string _skillDicPath;
};

}  // namespace game
