#pragma once
#include <functional>

#include "game/battle/FxHolder.h"

namespace game {

// A lasting area effect that fires a number of timed waves, then fades.
class SkillEnchantment : public FxHolder {
    ENG_COMPONENT(SkillEnchantment)
public:
    float TriggerInterval = 0.25f;
    float TriggerRange = 1.f;
    int TriggerWaves = 5;
    std::function<void()> TriggerHandler;
    float triggerTimer = 0.f;

    static void Reflect(eng::Fields<SkillEnchantment>& f) {
        f.Base<FxHolder>()
            .Add("TriggerInterval", &SkillEnchantment::TriggerInterval)
            .Add("TriggerRange", &SkillEnchantment::TriggerRange)
            .Add("TriggerWaves", &SkillEnchantment::TriggerWaves);
    }

    void Update() override;
    // One wave now.
    void OnTrickTrigger();
};

}  // namespace game
