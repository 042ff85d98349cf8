#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "game/framework/MonoBase.h"

namespace eng {
class ParticleSystem;
class Transform;
}  // namespace eng

namespace game {

// Times a particle effect: plays for Duration, then stops its particles and reports when the
// last of them has faded (the pools use that to take the effect back). Can follow a target.
class FxHolder : public MonoBase {
    ENG_COMPONENT(FxHolder)
public:
    enum class FX_STATE { playing = 0, stopped = 1, recyced = 2 };

    FX_STATE fxState = FX_STATE::playing;
    // When the duration has run out, before the particles are stopped.
    std::function<void()> OnStartDispear;
    // When no particle system plays any more.
    std::function<void()> OnEndDispearHandler;
    // Once, when the holder has come within 0.2 of its follow target.
    std::function<void(const glm::vec3&)> OnLockOnHandler;
    bool _hasFireLockOn = false;
    // Seconds left before fading starts; may be infinite.
    float Duration = 2.f;
    eng::Handle<eng::Transform> FollowTarget;
    // 0 or less: stick to the target; above 0: move toward it at this speed.
    float FollowSpeed = 0.f;
    glm::vec3 _velocity{0.f};

    static void Reflect(eng::Fields<FxHolder>& f) {
        f.Add("Duration", &FxHolder::Duration).Add("FollowSpeed", &FxHolder::FollowSpeed);
    }

    void Awake() override;
    void Update() override;
    // Started again by a pool: plays and resets the lock-on.
    void OnSpawn() override;
    void ActiveFx();
    void StopFx();
    void PositiveDespwan() { StopFx(); }
    // Runs the end action and marks the holder recycled.
    void OnEndDispear();
    bool CheckPlaying() const;

    // Raised by every start, so that a former user of a pooled holder can tell it now serves
    // someone else.
    std::uint32_t SpawnSerial() const { return spawnSerial_; }
    // The duration the template was made with.
    float AuthoredDuration() const { return authoredDuration_; }
    std::size_t ParticleSystemCount() const { return _allParticals.size(); }

protected:
    // One frame of timing, fading and following (the derived enchantment adds its waves).
    void HolderStep(float deltaTime);

private:
    void FollowStep(float deltaTime);

    std::vector<eng::Handle<eng::ParticleSystem>> _allParticals;
    std::uint32_t spawnSerial_ = 0;
    float authoredDuration_ = 2.f;
};

}  // namespace game
