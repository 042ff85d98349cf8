#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "game/battle/ISkillCaster.h"
#include "game/battle/ISkillReceiver.h"
#include "game/battle/SkillCausalityWeapon.h"
#include "game/battle/UnitRef.h"
#include "game/config/MissileInfo.h"
#include "game/framework/MonoBase.h"

namespace eng {
class ParticleSystem;
}

namespace game {

// A skill's missile: flies forward or falls from above and hits the units it touches, or
// carries an expanding wave that does the hitting.
class SkillMissle : public MonoBase {
    ENG_COMPONENT(SkillMissle)
public:
    enum class MISSLE_STATE { playing = 0, stopped = 1, recycle = 2 };
    enum class MISSLE_STYLE { shock_wave = 0, from_above = 1 };

    MISSLE_STATE state = MISSLE_STATE::playing;
    MISSLE_STYLE MissleStyle = MISSLE_STYLE::shock_wave;
    MissileInfo ConfigInfo;
    UnitRef<ISkillCaster> _caster;
    // Units it can hit by touching; none in wave mode.
    std::optional<std::vector<UnitRef<ISkillReceiver>>> _recivers;
    std::vector<UnitRef<ISkillReceiver>> DamagedList;
    std::function<void()> OnDeSpawn;
    std::function<void(ISkillCaster*, ISkillReceiver*)> OnHitHandler;
    float Speed = 0.f;
    float RestTime = 0.f;
    float HitRange = 0.f;
    int HitCount = 0;
    bool isDispearImmeidate = false;
    std::unique_ptr<SkillCausalityWeapon> causalityWeapon;
    bool allStoped = false;

    // Prepares a flight from the row. In wave mode the units in front within the flight's
    // reach are hit by the wave instead of by touch.
    void Init(ISkillCaster* caster, const std::vector<UnitRef<ISkillReceiver>>& skillReceivers,
              bool isInverseCausal = false, int maxClear = 99);
    void HitOnUnit(ISkillCaster* caster, ISkillReceiver* skillReceiver);
    void DeSpwan();
    void UpdateMove();

    void Start() override;
    void Update() override;

private:
    void CollectParticles();
    std::vector<eng::Handle<eng::ParticleSystem>> _particals;
    bool collected_ = false;
};

}  // namespace game
