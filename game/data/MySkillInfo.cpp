/*
 * Writes and reads a MySkillInfo through one shared field list, so both directions agree on keys
 * and types.
 */
#include "game/data/MySkillInfo.h"

#include "game/data/StoredJson.h"

namespace game {

namespace {
// The order here is the order in the saved object. The key texts, newxtLvUpUnit included, belong
// to the stored format: a changed key no longer finds the values already saved.
constexpr auto kFields = std::make_tuple(
    stored::Plain("skillLv", &MySkillInfo::skillLv), stored::Plain("curAtk", &MySkillInfo::curAtk),
    stored::Plain("isGet", &MySkillInfo::isGet), stored::Plain("learnTime", &MySkillInfo::learnTime),
    stored::Plain("costUnit", &MySkillInfo::costUnit),
    stored::Plain("nextLvUpCost", &MySkillInfo::nextLvUpCost),
    stored::Plain("newxtLvUpUnit", &MySkillInfo::newxtLvUpUnit));
}  // namespace

void to_json(nlohmann::ordered_json& j, const MySkillInfo& s) {
    j = stored::WriteFields(s, kFields);
}

void ReadMySkillInfo(const nlohmann::json& j, MySkillInfo& s, std::vector<std::string>& skipped) {
    stored::ReadNotes notes;
    stored::ReadFields(j, "MySkillInfo", s, kFields, notes);
    skipped.insert(skipped.end(), notes.skipped.begin(), notes.skipped.end());
}

}  // namespace game
