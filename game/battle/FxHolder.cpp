/*
 * Runs an effect through three states: playing until Duration runs out, stopped while the last
 * particles fade, then recycled. HolderStep drives the changes, and StopFx or OnEndDispear may
 * also be called early from outside. Only ActiveFx, which OnSpawn calls, leads back to playing,
 * and it raises the serial by which users recognise their own use.
 */
#include "game/battle/FxHolder.h"

#include <glm/gtx/norm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"

namespace game {

ENG_REGISTER_COMPONENT(FxHolder);

void FxHolder::Awake() {
    // Saved before a user can overwrite Duration, which is also the running countdown.
    authoredDuration_ = Duration;
    std::vector<eng::ParticleSystem*> systems;
    gameObject()->GetComponentsInChildren<eng::ParticleSystem>(systems, true);
    _allParticals.assign(systems.begin(), systems.end());
}

void FxHolder::Update() {
    HolderStep(eng::Time::deltaTime());
}

void FxHolder::HolderStep(float deltaTime) {
    switch (fxState) {
        case FX_STATE::playing:
            // An infinite Duration never gets below 0, so such an effect plays until StopFx is
            // called.
            if (Duration < 0.f) {
                if (OnStartDispear) OnStartDispear();
                StopFx();
            }
            Duration -= deltaTime;
            FollowStep(deltaTime);
            break;
        case FX_STATE::stopped:
            FollowStep(deltaTime);
            // Following goes on during the fade, and the end is first tested on the step after the
            // stop.
            if (!CheckPlaying()) OnEndDispear();
            break;
        case FX_STATE::recyced:
            break;
    }
}

void FxHolder::FollowStep(float deltaTime) {
    eng::Transform* target = FollowTarget.Get();
    if (!target) return;
    eng::Transform* self = transform();
    const glm::vec3 to = target->position();
    if (FollowSpeed <= 0.f) {
        _velocity = to - self->position();
        self->SetPosition(to);
        return;
    }
    const glm::vec3 from = self->position();
    // 0.04 is 0.2 squared, which saves a square root. The test uses the position before this
    // step's move, and a holder that sticks to its target returned above and never reports a
    // lock-on.
    if (!_hasFireLockOn && OnLockOnHandler && glm::distance2(from, to) < 0.04f) {
        _hasFireLockOn = true;
        OnLockOnHandler(from);
    }
    const glm::vec3 diff = to - from;
    const float dist = glm::length(diff);
    const float step = FollowSpeed * deltaTime;
    // Never past the target (and no direction at all once on it).
    _velocity = dist <= step || dist <= 0.f ? diff : diff / dist * step;
    self->SetPosition(from + _velocity);
}

void FxHolder::OnSpawn() {
    ActiveFx();
    _hasFireLockOn = false;
}

void FxHolder::ActiveFx() {
    // Buffs compare this number with the one they stored. Duration is not refilled here.
    ++spawnSerial_;
    for (const auto& h : _allParticals)
        if (eng::ParticleSystem* ps = h.Get()) ps->Play(false);
    fxState = FX_STATE::playing;
}

void FxHolder::StopFx() {
    for (const auto& h : _allParticals)
        if (eng::ParticleSystem* ps = h.Get()) ps->Stop(false);
    fxState = FX_STATE::stopped;
}

void FxHolder::OnEndDispear() {
    // Set before the action, because the action may start the holder again and a later write would
    // overwrite its playing state.
    fxState = FX_STATE::recyced;
    if (OnEndDispearHandler) {
        // The action may hand the holder out again, which replaces the action meanwhile.
        auto action = OnEndDispearHandler;
        action();
    }
}

bool FxHolder::CheckPlaying() const {
    // Destroyed particle systems are skipped, so a holder with none left ends on the first step
    // after its stop.
    for (const auto& h : _allParticals)
        if (const eng::ParticleSystem* ps = h.Get(); ps && ps->isPlaying()) return true;
    return false;
}

}  // namespace game
