#pragma once
#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "game/framework/MonoBase.h"

namespace game {

class BattleUnit;
class CombatBase;
class HealthBar;

// Runs the fight of the battle scene: prepares the effect pools, gives every unit its skills
// and its health bar, casts each unit's attack step on its timer, updates buffs and passive
// skills every frame and takes out a unit whose hit points reach 0 (the last monster leaves a
// finishing-blow ghost). When a side has no unit left the fight is decided: the heroes win
// when they are the ones standing.
class BattleDirector : public MonoBase {
    ENG_COMPONENT(BattleDirector)
public:
    // Longest wait for the effect templates before the fight starts anyway.
    float prepareTimeout = 5.f;

    static void Reflect(eng::Fields<BattleDirector>& f) {
        f.Add("prepareTimeout", &BattleDirector::prepareTimeout);
    }

    void Start() override;
    void Update() override;

    bool fighting() const { return fighting_; }
    bool decided() const { return decided_; }
    int Living(int side) const;
    // The pools the fight spawns from (for the wait and for tests).
    std::vector<std::string> PoolNames() const;
    // Prepares every pool the fight spawns from (once the tables are loaded).
    void PreparePools();
    void BeginFight();

private:
    struct Unit {
        eng::Handle<CombatBase> combat;
        eng::Handle<BattleUnit> setup;
        eng::Handle<HealthBar> bar;
        float timer = 0.f;
        bool out = false;
    };
    void CollectUnits();
    void AttackStep(Unit& u);
    void TakeOut(Unit& u);

    std::vector<Unit> units_;
    bool fighting_ = false;
    bool decided_ = false;
};

}  // namespace game
