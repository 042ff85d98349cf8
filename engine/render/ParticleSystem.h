#pragma once
// A particle emitter simulated on game time. A playing system emits for `duration` seconds
// (again and again when it loops); after Stop, or at the end of a non-looping run, it stops
// emitting and stays "playing" until its last particle has died, then it is stopped. Play and
// Stop reach the systems of child objects too unless told otherwise.
#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/RendererComponent.h"

namespace eng {

class JsonRef;
class PrefabContext;
template <class T>
class Fields;

enum class ParticleSimulationSpace { Local, World, Custom };
enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };
enum class ParticleShape { Point, Sphere, Hemisphere, Cone, Box };

// Prefab forms: "Local" / "World" / "Custom" and "Point" / "Sphere" / "Hemisphere" / "Cone" /
// "Box", or their numbers.
bool ReadField(const JsonRef& v, ParticleSimulationSpace& out, PrefabContext& ctx);
bool ReadField(const JsonRef& v, ParticleShape& out, PrefabContext& ctx);

// A value drawn between min and max for every new particle.
struct FloatRange {
    float min = 0.f;
    float max = 0.f;
    FloatRange() = default;
    FloatRange(float v) : min(v), max(v) {}  // NOLINT: a constant reads naturally as a range
    FloatRange(float lo, float hi) : min(lo), max(hi) {}
};
// Prefab form: a number, or [min, max].
bool ReadField(const JsonRef& v, FloatRange& out, PrefabContext& ctx);

struct ParticleBurst {
    float time = 0.f;
    int count = 0;
};
// Prefab form: {"time": 0, "count": 10}.
bool ReadField(const JsonRef& v, ParticleBurst& out, PrefabContext& ctx);

// One live particle; position and velocity are in the system's simulation space.
struct Particle {
    glm::vec3 position{0.f};
    glm::vec3 velocity{0.f};
    float startLifetime = 1.f;
    float remainingLifetime = 1.f;
    float startSize = 1.f;
    glm::vec4 startColor{1.f};
    float rotation = 0.f;  // degrees
    std::uint32_t randomSeed = 0;
};

class ParticleSystem : public Component {
    ENG_COMPONENT(ParticleSystem)
public:
    // Main settings.
    float duration = 5.f;
    bool loop = true;
    bool playOnAwake = true;
    FloatRange startDelay{0.f};
    FloatRange startLifetime{5.f};
    FloatRange startSpeed{5.f};
    FloatRange startSize{1.f};
    FloatRange startRotation{0.f};
    glm::vec4 startColor{1.f};
    float gravityModifier = 0.f;
    int maxParticles = 1000;
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    // The space particles live in when simulationSpace is Custom (World while it is empty).
    Handle<Transform> customSimulationSpace;
    // Emission.
    bool emissionEnabled = true;
    float rateOverTime = 10.f;
    std::vector<ParticleBurst> bursts;
    // Where particles start, in the emitter's frame; cones and boxes emit along +z.
    ParticleShape shape = ParticleShape::Cone;
    float shapeRadius = 0.5f;
    float shapeAngle = 25.f;  // degrees, cones
    glm::vec3 shapeBoxSize{1.f};

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    // Emits count particles now, playing or not (up to maxParticles).
    void Emit(int count);

    bool isPlaying() const { return state_ == State::Playing; }
    bool isStopped() const { return state_ == State::Stopped; }
    bool isPaused() const { return state_ == State::Paused; }
    bool isEmitting() const { return state_ == State::Playing && emitting_; }
    // Playing, or still holding particles; with children, any system below counts too.
    bool IsAlive(bool withChildren = true) const;
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Seconds into the current emission cycle.
    float time() const { return time_; }

    // Copies up to out.size() live particles; returns how many.
    int GetParticles(std::span<Particle> out) const;
    // Replaces the live particles (those with no lifetime left are dropped, the rest capped at
    // maxParticles).
    void SetParticles(std::span<const Particle> in);
    const std::vector<Particle>& particles() const { return particles_; }
    // Matrix from simulation space to world space.
    glm::mat4 SimulationToWorld() const;

    // One simulation step (the particle system module calls it every frame with game time).
    void Simulate(float deltaTime);

    ~ParticleSystem() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(Fields<ParticleSystem>& f);

private:
    enum class State : std::uint8_t { Stopped, Playing, Paused };
    void PlaySelf();
    void StopSelf(ParticleStopBehavior behavior);
    void EmitOne(const glm::mat4& emitterToSim, const glm::mat3& emitterRotToSim);
    float Draw(const FloatRange& r);
    float Unit();
    glm::mat4 EmitterToSimulation(glm::mat3& rotation) const;

    std::vector<Particle> particles_;
    State state_ = State::Stopped;
    bool emitting_ = false;
    float time_ = 0.f;
    float delayLeft_ = 0.f;
    float emitCarry_ = 0.f;
    std::size_t nextBurst_ = 0;
    friend class RenderSystem;
    std::uint32_t rng_ = 0;
    int renderSlot_ = -1;
    bool warnedCustom_ = false;
};

// Draws the particles of the ParticleSystem on the same object with its materials.
class ParticleSystemRenderer : public RendererComponent {
    ENG_COMPONENT(ParticleSystemRenderer)
public:
    static void Reflect(Fields<ParticleSystemRenderer>& f);
};

}  // namespace eng
