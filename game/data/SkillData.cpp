/*
 * Keeps the learned skills by id, loads them from a JSON file on construction and rewrites that
 * file on each saveSkillInfo. Totals are worked out from skillDataDic at every call, with nothing
 * cached: getAllSkillAtk sums through DataMgr::GetAtk and has LargeNumberModel rescale the result.
 */
#include "game/data/SkillData.h"

#include <cmath>
#include <cstdio>

#include "game/config/AbilityInfo.h"
#include "game/config/ConfigMgr.h"
#include "game/data/DataMgr.h"
#include "game/data/DicJsonFile.h"
#include "game/data/FileSystem.h"
#include "game/data/LargeNumberModel.h"

namespace game {

SkillData::SkillData() {
    skillDataDic = LoadSkillDicJson();
}

const std::string& SkillData::skillDicPath() {
    if (_skillDicPath.empty()) _skillDicPath = FileSystem::PlayerFile("SkillDic.json");
    return _skillDicPath;
}

SkillDataDic SkillData::LoadSkillDicJson() {
    SkillDataDic dic;
    dic.SkillDic =
        dicfile::Load<MySkillInfo>(skillDicPath(), "SkillDic", "SkillDic not found in  ", ReadMySkillInfo);
    return dic;
}

bool SkillData::SaveSkillDicJson(const SkillDataDic& dic) {
    return dicfile::Save(skillDicPath(), "SkillDic", dic.SkillDic);
}

MySkillInfo SkillData::getSkillInfo(std::int32_t skillID) const {
    const auto it = skillDataDic.SkillDic.find(skillID);
    return it != skillDataDic.SkillDic.end() ? it->second : MySkillInfo{};
}

void SkillData::saveSkillInfo(std::int32_t skillID, const MySkillInfo& info) {
    skillDataDic.SkillDic[skillID] = info;
    SaveSkillDicJson(skillDataDic);
}

MySkillAtk SkillData::getAllSkillAtk() {
    MySkillAtk sum;
    std::int32_t highest = 0;
    bool any = false;
    for (const auto& [id, skill] : skillDataDic.SkillDic) {
        // The first id is taken even if it is negative. With no skills, highest stays 0 and that
        // row is looked up below.
        if (!any || id > highest) highest = id;
        any = true;
        DataMgr::GetAtk(sum, skill);
    }
    // The multiplier comes before the conversion because the product may need a larger unit: 600
    // in unit 1 times 2 is 1200, which becomes 1.2 in unit 2.
    sum.atk *= static_cast<float>(DataMgr::Instance().atkMultiple());
    const NumUnitInfo n = LargeNumberModel::converCostAndUnit(sum.atk, sum.unit);
    sum.atk = n.num;
    sum.unit = n.index;
    if (const auto ability =
            ConfigMgr::DicToObject<AbilityInfo>(ConfigMgr::Instance().getLine(highest, "Ability")))
        sum.actionLink = ability->ActionLink;
    return sum;
}

MySkillInfo SkillData::getTheMinCostSkillInfo() const {
    const MySkillInfo* best = nullptr;
    for (const auto& [id, skill] : skillDataDic.SkillDic) {
        // The unit decides before the amount: 900 in unit 0 is cheaper than 1.5 in unit 1. On a
        // full tie the lower id stays, as the map runs in ascending order.
        if (!best || skill.newxtLvUpUnit < best->newxtLvUpUnit ||
            (skill.newxtLvUpUnit == best->newxtLvUpUnit && skill.nextLvUpCost < best->nextLvUpCost))
            best = &skill;
    }
    return best ? *best : MySkillInfo{};
}

std::string SkillData::getUnitIndex(std::int32_t arg) {
    if (!ConfigMgr::Instance().getLine(arg, "Unit")) return {};
    const float value = std::pow(10.f, 3.f * static_cast<float>(arg));
    char buf[32];
    // Seven significant digits: arg 2 gives "1000000", while arg 3 gives "1E+09".
    std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(value));
    return buf;
}

}  // namespace game
