#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace game {

// One learned skill: its attack in unit costUnit and the cost of its next level.
struct MySkillInfo {
    std::int32_t skillLv = 0;
    float curAtk = 0.f;
    bool isGet = false;
    std::int64_t learnTime = 0;
    std::int32_t costUnit = 0;
    float nextLvUpCost = 0.f;
    std::int32_t newxtLvUpUnit = 0;

    bool operator==(const MySkillInfo&) const = default;
};

void to_json(nlohmann::ordered_json& j, const MySkillInfo& s);
void ReadMySkillInfo(const nlohmann::json& j, MySkillInfo& s, std::vector<std::string>& skipped);

}  // namespace game
