#include "game/data/MySkillInfo.h"

#include "game/data/StoredJson.h"

namespace game {

void to_json(nlohmann::ordered_json& j, const MySkillInfo& s) {
    j = nlohmann::ordered_json::object();
    j["skillLv"] = s.skillLv;
    j["curAtk"] = stored::Float(s.curAtk);
    j["isGet"] = s.isGet;
    j["learnTime"] = s.learnTime;
    j["costUnit"] = s.costUnit;
    j["nextLvUpCost"] = stored::Float(s.nextLvUpCost);
    j["newxtLvUpUnit"] = s.newxtLvUpUnit;
}

void ReadMySkillInfo(const nlohmann::json& j, MySkillInfo& s, std::vector<std::string>& skipped) {
    stored::ReadNotes notes;
    stored::Read(j, "MySkillInfo", "skillLv", s.skillLv, notes);
    stored::Read(j, "MySkillInfo", "curAtk", s.curAtk, notes);
    stored::Read(j, "MySkillInfo", "isGet", s.isGet, notes);
    stored::Read(j, "MySkillInfo", "learnTime", s.learnTime, notes);
    stored::Read(j, "MySkillInfo", "costUnit", s.costUnit, notes);
    stored::Read(j, "MySkillInfo", "nextLvUpCost", s.nextLvUpCost, notes);
    stored::Read(j, "MySkillInfo", "newxtLvUpUnit", s.newxtLvUpUnit, notes);
    skipped.insert(skipped.end(), notes.skipped.begin(), notes.skipped.end());
}

}  // namespace game
