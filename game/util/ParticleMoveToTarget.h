#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/ParticleSystem.h"

namespace eng {
class RectTransform;
template <class T>
class Fields;
}  // namespace eng

namespace game {

// Pulls the particles of its system towards a UI target (coins flying into a counter): every
// frame each particle covers `speed` (0..1) of its remaining way, so the pull depends on the
// frame rate.
class ParticleMoveToTarget : public eng::Component {
    ENG_COMPONENT(ParticleMoveToTarget)
public:
    eng::Handle<eng::RectTransform> target;
    float speed = 0.1f;

    static void Reflect(eng::Fields<ParticleMoveToTarget>& f);

    // The system simulates in the target's space from now on.
    void SetTarget(eng::RectTransform* t);
    void Play(eng::RectTransform* t);
    // Starts the system and those below it when it is stopped.
    void Play();

    void Awake() override;
    // After the frame's particle step, so what is drawn is already pulled.
    void LateUpdate() override;

private:
    eng::ParticleSystem* System();
    static void UseTargetSpace(eng::ParticleSystem& p, eng::RectTransform* t);

    eng::Handle<eng::ParticleSystem> par;
    std::vector<eng::Particle> arrPar;
    int arrCount = 0;
};

}  // namespace game
