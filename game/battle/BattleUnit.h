#pragma once
#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "game/framework/MonoBase.h"

namespace game {

// How the battle scene sets a unit up: its side, the skills it learns and the pace of its
// attack steps. Read by the battle director.
class BattleUnit : public MonoBase {
    ENG_COMPONENT(BattleUnit)
public:
    enum Side { Hero = 0, Monster = 1 };

    int side = Monster;
    std::vector<int> skills;
    float attackInterval = 2.f;
    // Seconds before the first attack step, so that the units do not all strike at once.
    float firstAttack = 1.f;
    // Attack sound ("ActionConfig" row) played at each attack step; empty for none.
    std::string attackSound;

    static void Reflect(eng::Fields<BattleUnit>& f) {
        f.Add("side", &BattleUnit::side)
            .Add("skills", &BattleUnit::skills)
            .Add("attackInterval", &BattleUnit::attackInterval)
            .Add("firstAttack", &BattleUnit::firstAttack)
            .Add("attackSound", &BattleUnit::attackSound);
    }
};

}  // namespace game
