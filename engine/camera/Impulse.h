#pragma once
// Camera shake. An ImpulseSource sends a shake into the world; every ImpulseListener (put one
// on a virtual camera) adds the sum of the shakes that reach it to the camera placement. A
// shake rises over attackTime, holds for sustainTime and fades out over decayTime, oscillating
// along the impulse velocity; it is exactly zero once its time is over. Shakes run on game time.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"

namespace eng {

template <class T>
class Fields;
class JsonRef;
class PrefabContext;

struct ImpulseDefinition {
    float amplitudeGain = 1.f;
    float frequency = 12.f;  // oscillations per second
    float attackTime = 0.02f;
    float sustainTime = 0.1f;
    float decayTime = 0.5f;
    // Full strength within impactRadius of the source, then fading to nothing over
    // dissipationDistance; a dissipationDistance of 0 or less reaches everywhere.
    float impactRadius = 100.f;
    float dissipationDistance = 1000.f;

    float totalTime() const;
    // Envelope in [0, 1] at time t since the impulse.
    float Envelope(float t) const;
};

// Prefab form: {"amplitudeGain": 1, "frequency": 12, "attackTime": 0.02, …} (any subset).
bool ReadField(const JsonRef& v, ImpulseDefinition& out, PrefabContext& ctx);

class ImpulseSource : public Component {
    ENG_COMPONENT(ImpulseSource)
public:
    glm::vec3 defaultVelocity{0.f, -1.f, 0.f};
    ImpulseDefinition definition;

    // From this object's position, with the default velocity, scaled by force, or with the
    // given velocity.
    void GenerateImpulse();
    void GenerateImpulse(float force);
    void GenerateImpulse(const glm::vec3& velocity);
    void GenerateImpulseAt(const glm::vec3& position, const glm::vec3& velocity);

    static void Reflect(Fields<ImpulseSource>& f);
};

class ImpulseListener : public Component {
    ENG_COMPONENT(ImpulseListener)
public:
    float gain = 1.f;
    // Measure the distance to sources in the ground plane only (height ignored).
    bool use2DDistance = false;

    // Sum of the shakes reaching this object now.
    glm::vec3 Offset() const;

    static void Reflect(Fields<ImpulseListener>& f);
};

// The shakes under way in this engine.
class ImpulseManager : public EngineSystem {
public:
    explicit ImpulseManager(Engine&) {}
    void Tick(FramePhase) override {}
    static ImpulseManager& Get() { return Engine::Get().System<ImpulseManager>(); }

    void Add(const glm::vec3& origin, const glm::vec3& velocity, const ImpulseDefinition& def);
    glm::vec3 OffsetAt(const glm::vec3& position, bool use2DDistance);
    std::size_t activeCount();
    void Clear() { impulses_.clear(); }

private:
    struct Impulse {
        glm::vec3 origin;
        glm::vec3 velocity;
        ImpulseDefinition def;
        double startTime;
        float phase;
    };
    void Prune(double now);
    std::vector<Impulse> impulses_;
    std::uint32_t count_ = 0;
};

}  // namespace eng
