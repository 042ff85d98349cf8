/*
 * Spreads hits over time by distance. Reset turns the receivers into countdowns, Update runs them
 * down, and OnClear passes each due hit to OnClearHandler. Caster, Receivers and ExpandSpeed must
 * be set before Reset, which measures once, so units that move later keep their original timing.
 */
#include "game/battle/SkillCausalityWeapon.h"

#include <algorithm>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"

namespace game {

void SkillCausalityWeapon::Reset() {
    clearType = CLEAR_TYPE::processing;
    keyValuePairs.clear();
    ISkillCaster* caster = Caster.Get();
    eng::GameObject* from = caster ? caster->SelfThis() : nullptr;
    // The lower bound keeps the division below from meeting a zero or negative speed.
    const float speed = std::clamp(ExpandSpeed, 0.01f, 1000.f);
    for (const auto& r : Receivers) {
        ISkillReceiver* rec = r.Get();
        eng::GameObject* to = rec ? rec->SelfThis() : nullptr;
        // A unit gone before the wave starts is never reached.
        if (!from || !to) continue;
        const float d = glm::distance(from->transform()->position(), to->transform()->position());
        // At speed 10 and 0.1 early, a unit 5 away waits 0.4 seconds; one closer than 1 starts
        // negative and is due on the first Update.
        keyValuePairs.push_back({r, d / speed - PrematureAttenuation, false});
    }
}

void SkillCausalityWeapon::Update(float deltaTime) {
    if (clearType == CLEAR_TYPE::cleared) {
        SelfDispose();
        return;
    }
    _allCount = 0;
    for (auto& e : keyValuePairs) {
        bool stop = false;
        if (!e.HasCleared && e.RestTime < 0.f) {
            e.HasCleared = true;
            ++_allCount;
            OnClear(Caster.Get(), e.Receiver.Get());
            // This is spent even when OnClear drops the hit because a unit is gone.
            --MaxClear;
            if (MaxClear <= 0) {
                clearType = CLEAR_TYPE::cleared;
                stop = true;
            }
        }
        e.RestTime -= deltaTime;
        if (stop) break;
    }
    if (_allCount >= static_cast<int>(keyValuePairs.size())) clearType = CLEAR_TYPE::cleared;
}

void SkillCausalityWeapon::OnClear(ISkillCaster* caster, ISkillReceiver* receiver) {
    // A unit that left the battle meanwhile takes no hit, and a vanished caster deals none.
    if (!caster || !receiver) return;
    if (OnClearHandler) OnClearHandler(caster, receiver);
}

void SkillCausalityWeapon::SelfDispose() {
    Receivers.clear();
    Caster.Reset();
    keyValuePairs.clear();
}

}  // namespace game
