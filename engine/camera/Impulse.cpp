/*
 * Turns impulses into a camera offset that changes with time. Sources hand origin, velocity and
 * their definition to ImpulseManager::Add, which stores copies; listeners call OffsetAt, which
 * sums what is still running at their position. The manager's list is the shared state, and it is
 * pruned on use, by Add, OffsetAt and activeCount, since its Tick does nothing.
 */
#include "engine/camera/Impulse.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/gtc/constants.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace eng {

ENG_REGISTER_COMPONENT(ImpulseSource);
ENG_REGISTER_COMPONENT(ImpulseListener);

namespace {
float Smooth(float x) {
    x = std::clamp(x, 0.f, 1.f);
    return x * x * (3.f - 2.f * x);
}
}  // namespace

float ImpulseDefinition::totalTime() const {
    return std::max(attackTime, 0.f) + std::max(sustainTime, 0.f) + std::max(decayTime, 0.f);
}

float ImpulseDefinition::Envelope(float t) const {
    const float a = std::max(attackTime, 0.f);
    const float s = std::max(sustainTime, 0.f);
    const float d = std::max(decayTime, 0.f);
    // Rejecting times outside the shake here also protects the divisions below: t / a is reached
    // with a above 0, and the decay step with d above 0.
    if (t < 0.f || t >= a + s + d) return 0.f;
    if (t < a) return Smooth(t / a);
    if (t < a + s) return 1.f;
    const float x = (t - a - s) / d;
    // With the default times, t = 0.37 gives x = (0.37 - 0.12) / 0.5 = 0.5 and a strength of 0.25.
    return (1.f - x) * (1.f - x);
}

void ImpulseSource::Reflect(Fields<ImpulseSource>& f) {
    f.Add("defaultVelocity", &ImpulseSource::defaultVelocity).Add("definition", &ImpulseSource::definition);
}

bool ReadField(const JsonRef& v, ImpulseDefinition& out, PrefabContext& ctx) {
    if (!v.IsObject()) return false;
    // Names missing from the object leave their member as it was, so a prefab overrides just what
    // it lists.
    const std::pair<const char*, float*> fields[] = {
        {"amplitudeGain", &out.amplitudeGain},
        {"frequency", &out.frequency},
        {"attackTime", &out.attackTime},
        {"sustainTime", &out.sustainTime},
        {"decayTime", &out.decayTime},
        {"impactRadius", &out.impactRadius},
        {"dissipationDistance", &out.dissipationDistance},
    };
    for (const auto& [name, member] : fields)
        if (v.Has(name)) ReadField(v.Get(name), *member, ctx);
    return true;
}

void ImpulseSource::GenerateImpulse() {
    GenerateImpulse(defaultVelocity);
}
void ImpulseSource::GenerateImpulse(float force) {
    GenerateImpulse(defaultVelocity * force);
}
void ImpulseSource::GenerateImpulse(const glm::vec3& velocity) {
    GenerateImpulseAt(transform()->position(), velocity);
}
void ImpulseSource::GenerateImpulseAt(const glm::vec3& position, const glm::vec3& velocity) {
    ImpulseManager::Get().Add(position, velocity, definition);
}

void ImpulseListener::Reflect(Fields<ImpulseListener>& f) {
    f.Add("gain", &ImpulseListener::gain).Add("use2DDistance", &ImpulseListener::use2DDistance);
}

glm::vec3 ImpulseListener::Offset() const {
    // Engine::Get throws without an engine, so this answers no shake instead.
    if (!Engine::Exists()) return glm::vec3(0.f);
    return ImpulseManager::Get().OffsetAt(transform()->position(), use2DDistance) * gain;
}

void ImpulseManager::Add(const glm::vec3& origin, const glm::vec3& velocity, const ImpulseDefinition& def) {
    // Pruning here keeps finished shakes from piling up when no listener reads them.
    Prune(Time::time());
    if (def.totalTime() <= 0.f) return;
    // Each shake starts at its own point of the oscillation so that two at once do not cancel.
    const float phase = static_cast<float>(count_++ % 7) * 0.9f;
    impulses_.push_back({origin, velocity, def, Time::time(), phase});
}

glm::vec3 ImpulseManager::OffsetAt(const glm::vec3& position, bool use2D) {
    const double now = Time::time();
    Prune(now);
    glm::vec3 sum(0.f);
    for (const Impulse& i : impulses_) {
        // Subtracting in double before narrowing keeps the age precise late in a long session.
        const float t = static_cast<float>(now - i.startTime);
        const float env = i.def.Envelope(t);
        if (env <= 0.f) continue;
        glm::vec3 d = position - i.origin;
        if (use2D) d.y = 0.f;
        const float dist = glm::length(d);
        float reach = 1.f;
        // With the default radii a distance of 600 gives Smooth(0.5) = 0.5, so reach is 0.5; from
        // 1100 on it is 0.
        if (i.def.dissipationDistance > 0.f && dist > i.def.impactRadius)
            reach = 1.f - Smooth((dist - i.def.impactRadius) / i.def.dissipationDistance);
        if (reach <= 0.f) continue;
        // The wave swings between -1 and 1, so velocity acts as a displacement along its
        // direction, scaled by the other factors, rather than as a speed.
        const float wave = std::cos(glm::two_pi<float>() * i.def.frequency * t + i.phase);
        sum += i.velocity * (i.def.amplitudeGain * env * reach * wave);
    }
    return sum;
}

std::size_t ImpulseManager::activeCount() {
    Prune(Time::time());
    return impulses_.size();
}

void ImpulseManager::Prune(double now) {
    impulses_.erase(
        std::remove_if(impulses_.begin(), impulses_.end(),
                       [now](const Impulse& i) { return now - i.startTime >= i.def.totalTime(); }),
        impulses_.end());
}

}  // namespace eng
