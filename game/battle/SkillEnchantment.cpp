#include "game/battle/SkillEnchantment.h"

#include "engine/core/Time.h"

namespace game {

ENG_REGISTER_COMPONENT(SkillEnchantment);

void SkillEnchantment::Update() {
    const float dt = eng::Time::deltaTime();
    HolderStep(dt);
    if (fxState == FX_STATE::recyced) return;
    if (TriggerWaves <= 0) {
        // Told once: the holder fades and hands itself back through its end action.
        if (fxState == FX_STATE::playing) StopFx();
        return;
    }
    triggerTimer += dt;
    if (triggerTimer > TriggerInterval) {
        triggerTimer = 0.f;
        OnTrickTrigger();
    }
}

void SkillEnchantment::OnTrickTrigger() {
    --TriggerWaves;
    if (TriggerHandler) TriggerHandler();
}

}  // namespace game
