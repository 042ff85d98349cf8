#pragma once
#include <functional>
#include <vector>

#include "game/battle/ISkillCaster.h"
#include "game/battle/ISkillReceiver.h"
#include "game/battle/UnitRef.h"

namespace game {

// An expanding wave carried by a missile: it reaches each unit when a wave front travelling at
// ExpandSpeed from the caster would, PrematureAttenuation seconds early.
class SkillCausalityWeapon {
public:
    enum class CLEAR_TYPE { processing = 0, cleared = 1 };
    struct KeyPair {
        UnitRef<ISkillReceiver> Receiver;
        float RestTime = 0.f;
        bool HasCleared = false;
    };

    explicit SkillCausalityWeapon(float speed) : ExpandSpeed(speed) {}

    int MaxClear = 99;
    float ExpandSpeed;
    std::vector<UnitRef<ISkillReceiver>> Receivers;
    UnitRef<ISkillCaster> Caster;
    std::function<void(ISkillCaster*, ISkillReceiver*)> OnClearHandler;
    float PrematureAttenuation = 0.1f;
    CLEAR_TYPE clearType = CLEAR_TYPE::processing;
    std::vector<KeyPair> keyValuePairs;
    int _allCount = 0;

    // One entry per receiver, timed from its distance to the caster now.
    void Reset();
    void Update(float deltaTime);
    void OnClear(ISkillCaster* caster, ISkillReceiver* receiver);
    void SelfDispose();
};

}  // namespace game
