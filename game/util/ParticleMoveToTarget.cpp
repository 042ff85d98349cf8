#include "game/util/ParticleMoveToTarget.h"

#include <algorithm>
#include <span>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace game {

ENG_REGISTER_COMPONENT(ParticleMoveToTarget);

void ParticleMoveToTarget::Reflect(eng::Fields<ParticleMoveToTarget>& f) {
    f.Add("target", &ParticleMoveToTarget::target).Add("speed", &ParticleMoveToTarget::speed);
}

void ParticleMoveToTarget::Awake() {
    System();
}

eng::ParticleSystem* ParticleMoveToTarget::System() {
    if (eng::ParticleSystem* p = par.Get()) return p;
    // Not there at Awake when a prefab lists this component first.
    eng::ParticleSystem* p = GetComponent<eng::ParticleSystem>();
    if (!p) return nullptr;
    par = p;
    arrPar.resize(static_cast<std::size_t>(std::max(p->maxParticles, 0)));
    // A target set in the prefab takes effect as if it had been set in code.
    if (eng::RectTransform* t = target.Get()) UseTargetSpace(*p, t);
    return p;
}

void ParticleMoveToTarget::UseTargetSpace(eng::ParticleSystem& p, eng::RectTransform* t) {
    p.simulationSpace = eng::ParticleSimulationSpace::Custom;
    p.customSimulationSpace = static_cast<eng::Transform*>(t);
}

void ParticleMoveToTarget::SetTarget(eng::RectTransform* t) {
    target = t;
    if (eng::ParticleSystem* p = System()) UseTargetSpace(*p, t);
}

void ParticleMoveToTarget::Play(eng::RectTransform* t) {
    SetTarget(t);
    Play();
}

void ParticleMoveToTarget::Play() {
    if (eng::ParticleSystem* p = System(); p && p->isStopped()) p->Play(true);
}

void ParticleMoveToTarget::LateUpdate() {
    eng::RectTransform* t = target.Get();
    if (!t) return;
    eng::ParticleSystem* p = System();
    if (!p || !p->isPlaying()) return;
    if (arrPar.size() < static_cast<std::size_t>(p->particleCount()))
        arrPar.resize(static_cast<std::size_t>(p->particleCount()));
    arrCount = p->GetParticles(std::span<eng::Particle>(arrPar.data(), arrPar.size()));
    if (arrCount == 0) return;
    // The target's own position in simulation space: the origin while the system simulates in
    // the target's space.
    const glm::vec3 goal(glm::inverse(p->SimulationToWorld()) * glm::vec4(t->position(), 1.f));
    const float s = speed > 0.f ? std::min(speed, 1.f) : 0.f;  // NaN pulls nothing
    for (int i = 0; i < arrCount; ++i) {
        glm::vec3& pos = arrPar[static_cast<std::size_t>(i)].position;
        pos += (goal - pos) * s;
    }
    p->SetParticles(std::span<const eng::Particle>(arrPar.data(), static_cast<std::size_t>(arrCount)));
}

}  // namespace game
