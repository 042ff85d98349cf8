/*
 * Emits, ages and moves particles on the CPU, with settings read from prefab data. While enabled,
 * a system is listed in RenderSystem, which calls Simulate in its animation phase and draws from
 * particles_. Play and Stop set state_ and emitting_, and Simulate acts on them: it ages old
 * particles first, then adds new ones through EmitOne. Playing without emitting_ means the
 * remaining particles are fading out. Random values come from rng_, so Awake must seed it before
 * anything is drawn.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"

namespace eng {

ENG_REGISTER_COMPONENT(ParticleSystem);
ENG_REGISTER_COMPONENT(ParticleSystemRenderer);

// Takes 3 as the range 3 to 3, or a pair such as [2, 5]; anything else returns false with out
// untouched. The pair is not reordered, and Draw copes with [5, 2] too.
bool ReadField(const JsonRef& v, FloatRange& out, PrefabContext& ctx) {
    if (v.IsNumber()) {
        out = FloatRange(v.Float());
        return true;
    }
    if (v.IsArray() && v.Size() == 2 && v.At(0).IsNumber() && v.At(1).IsNumber()) {
        out = FloatRange(v.At(0).Float(), v.At(1).Float());
        return true;
    }
    (void)ctx;
    return false;
}

namespace {
// A string must match exactly, letter case included. Names must stand in enumerator order, because
// the index is cast straight to the enum: "Cone" at index 3 becomes ParticleShape::Cone. On
// failure out is unchanged.
template <class E, std::size_t N>
bool ReadNamedEnum(const JsonRef& v, E& out, const std::string_view (&names)[N]) {
    if (v.IsNumber()) {
        const int i = v.Int();
        if (i < 0 || i >= static_cast<int>(N)) return false;
        out = static_cast<E>(i);
        return true;
    }
    const std::string s = v.String();
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == s) {
            out = static_cast<E>(i);
            return true;
        }
    return false;
}
constexpr std::string_view kSpaceNames[] = {"Local", "World", "Custom"};
constexpr std::string_view kShapeNames[] = {"Point", "Sphere", "Hemisphere", "Cone", "Box"};
}  // namespace

bool ReadField(const JsonRef& v, ParticleSimulationSpace& out, PrefabContext&) {
    return ReadNamedEnum(v, out, kSpaceNames);
}

bool ReadField(const JsonRef& v, ParticleShape& out, PrefabContext&) {
    return ReadNamedEnum(v, out, kShapeNames);
}

bool ReadField(const JsonRef& v, ParticleBurst& out, PrefabContext&) {
    if (!v.IsObject()) return false;
    out.time = v.Get("time").Float(0.f);
    out.count = v.Get("count").Int(0);
    return true;
}

void ParticleSystem::Reflect(Fields<ParticleSystem>& f) {
    f.Add("duration", &ParticleSystem::duration)
        .Add("loop", &ParticleSystem::loop)
        .Add("playOnAwake", &ParticleSystem::playOnAwake)
        .Add("startDelay", &ParticleSystem::startDelay)
        .Add("startLifetime", &ParticleSystem::startLifetime)
        .Add("startSpeed", &ParticleSystem::startSpeed)
        .Add("startSize", &ParticleSystem::startSize)
        .Add("startRotation", &ParticleSystem::startRotation)
        .Add("startColor", &ParticleSystem::startColor)
        .Add("gravityModifier", &ParticleSystem::gravityModifier)
        .Add("maxParticles", &ParticleSystem::maxParticles)
        .Add("simulationSpace", &ParticleSystem::simulationSpace)
        .Add("customSimulationSpace", &ParticleSystem::customSimulationSpace)
        .Add("emissionEnabled", &ParticleSystem::emissionEnabled)
        .Add("rateOverTime", &ParticleSystem::rateOverTime)
        .Add("bursts", &ParticleSystem::bursts)
        .Add("shape", &ParticleSystem::shape)
        .Add("shapeRadius", &ParticleSystem::shapeRadius)
        .Add("shapeAngle", &ParticleSystem::shapeAngle)
        .Add("shapeBoxSize", &ParticleSystem::shapeBoxSize);
}

void ParticleSystemRenderer::Reflect(Fields<ParticleSystemRenderer>& f) {
    f.Base<RendererComponent>();
}

namespace {

// Effects get their own generator: how many particles a system emits must not shift the
// game's random sequence.
std::uint32_t NextSeed() {
    static std::uint32_t counter = 0x9e3779b9u;
    counter = counter * 1664525u + 1013904223u;
    // An odd seed is never zero, the one state xorshift cannot leave.
    return counter | 1u;
}

// The starting object is visited even if inactive, but an inactive child is skipped with
// everything below it. f runs during the iteration, so it must not add or remove components or
// children.
template <class F>
void ForEachSystem(GameObject* go, bool withChildren, F&& f) {
    for (const auto& c : go->components())
        if (auto* ps = dynamic_cast<ParticleSystem*>(c.get())) f(*ps);
    if (!withChildren) return;
    for (const auto& ch : go->children())
        if (ch->activeInHierarchy()) ForEachSystem(ch.get(), true, f);
}

}  // namespace

float ParticleSystem::Unit() {
    // xorshift32
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // Keeps the top 24 bits, which a float holds exactly, so the result lies in [0, 1): at most
    // 16777215 / 16777216.
    return static_cast<float>(rng_ >> 8) * (1.f / 16777216.f);
}

float ParticleSystem::Draw(const FloatRange& r) {
    if (r.min == r.max) return r.min;
    return r.min + (r.max - r.min) * Unit();
}

void ParticleSystem::Awake() {
    rng_ = NextSeed();
}

ParticleSystem::~ParticleSystem() {
    // Normally gone from the list at OnDisable already; this covers an object freed without it.
    if (renderSlot_ >= 0 && Engine::Exists())
        if (RenderSystem* rs = Engine::Get().FindSystem<RenderSystem>()) rs->Remove(this);
}

void ParticleSystem::OnEnable() {
    RenderSystem::Get().Add(this);
    if (playOnAwake) PlaySelf();
}

void ParticleSystem::OnDisable() {
    // A deactivated effect starts over when it is shown again.
    particles_.clear();
    state_ = State::Stopped;
    emitting_ = false;
    RenderSystem::Get().Remove(this);
}

void ParticleSystem::Play(bool withChildren) {
    ForEachSystem(gameObject(), withChildren, [](ParticleSystem& ps) { ps.PlaySelf(); });
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
    ForEachSystem(gameObject(), withChildren, [behavior](ParticleSystem& ps) { ps.StopSelf(behavior); });
}

void ParticleSystem::Pause(bool withChildren) {
    ForEachSystem(gameObject(), withChildren, [](ParticleSystem& ps) {
        if (ps.state_ == State::Playing) ps.state_ = State::Paused;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEachSystem(gameObject(), withChildren, [](ParticleSystem& ps) {
        ps.particles_.clear();
        if (ps.state_ == State::Playing && !ps.emitting_) ps.state_ = State::Stopped;
    });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    bool alive = false;
    ForEachSystem(gameObject(), withChildren, [&alive](ParticleSystem& ps) {
        alive = alive || ps.state_ != State::Stopped || !ps.particles_.empty();
    });
    return alive;
}

void ParticleSystem::PlaySelf() {
    if (!isActiveAndEnabled()) return;
    // Resuming keeps the clock, the carry and emitting_, so a system paused while fading goes on
    // fading instead of starting a new cycle.
    if (state_ == State::Paused) {
        state_ = State::Playing;
        return;
    }
    if (state_ == State::Playing && emitting_) return;
    // From stopped, or from a system that was letting its particles fade: a new cycle.
    state_ = State::Playing;
    emitting_ = true;
    time_ = 0.f;
    emitCarry_ = 0.f;
    nextBurst_ = 0;
    delayLeft_ = std::max(0.f, Draw(startDelay));
    // Simulate walks bursts by index and stops at the first one not yet due, so in an unsorted
    // list a late burst would hold back earlier ones behind it.
    std::stable_sort(bursts.begin(), bursts.end(),
                     [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
    particles_.reserve(static_cast<std::size_t>(std::clamp(maxParticles, 0, 100000)));
}

void ParticleSystem::StopSelf(ParticleStopBehavior behavior) {
    if (behavior == ParticleStopBehavior::StopEmittingAndClear) {
        particles_.clear();
        state_ = State::Stopped;
        emitting_ = false;
        return;
    }
    if (state_ == State::Stopped) return;
    emitting_ = false;
    // A paused system goes back to Playing here, since Simulate ages particles only in that state
    // and they would otherwise hang frozen.
    state_ = particles_.empty() ? State::Stopped : State::Playing;
}

glm::mat4 ParticleSystem::SimulationToWorld() const {
    switch (simulationSpace) {
        case ParticleSimulationSpace::Local:
            return transform()->localToWorldMatrix();
        case ParticleSimulationSpace::World:
            return glm::mat4(1.f);
        case ParticleSimulationSpace::Custom:
            // With no custom space the identity is used, as for World. EmitterToSimulation has to
            // make the same choice, or particles would start in one space and be drawn in another.
            if (Transform* t = customSimulationSpace.Get()) return t->localToWorldMatrix();
            return glm::mat4(1.f);
    }
    return glm::mat4(1.f);
}

// The matrix places start points; rotation carries the turn alone, for velocities, so in world
// space the emitter's scale stretches the shape but not the launch speed. Each path sets rotation,
// so callers may pass it uninitialised.
glm::mat4 ParticleSystem::EmitterToSimulation(glm::mat3& rotation) const {
    const Transform* t = transform();
    switch (simulationSpace) {
        case ParticleSimulationSpace::Local:
            rotation = glm::mat3(1.f);
            return glm::mat4(1.f);
        case ParticleSimulationSpace::World:
            rotation = glm::mat3_cast(t->rotation());
            return t->localToWorldMatrix();
        case ParticleSimulationSpace::Custom:
            if (Transform* space = customSimulationSpace.Get()) {
                rotation = glm::mat3_cast(glm::inverse(space->rotation()) * t->rotation());
                return space->worldToLocalMatrix() * t->localToWorldMatrix();
            }
            rotation = glm::mat3_cast(t->rotation());
            return t->localToWorldMatrix();
    }
    rotation = glm::mat3(1.f);
    return glm::mat4(1.f);
}

void ParticleSystem::EmitOne(const glm::mat4& emitterToSim, const glm::mat3& rotToSim) {
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    glm::vec3 p(0.f), dir(0.f, 0.f, 1.f);
    auto randomDirection = [this] {
        const float z = Unit() * 2.f - 1.f;
        const float a = Unit() * glm::two_pi<float>();
        const float r = std::sqrt(std::max(0.f, 1.f - z * z));
        return glm::vec3(r * std::cos(a), r * std::sin(a), z);
    };
    switch (shape) {
        case ParticleShape::Point:
            break;
        case ParticleShape::Sphere:
        case ParticleShape::Hemisphere:
            dir = randomDirection();
            if (shape == ParticleShape::Hemisphere) dir.z = std::abs(dir.z);
            // Volume grows with the cube of the radius, so the cube root fills the ball evenly: a
            // draw of 0.125 lands at half the radius.
            p = dir * (shapeRadius * std::cbrt(Unit()));
            break;
        case ParticleShape::Cone: {
            // A point on the base disc; the farther out, the more the direction leans out.
            const float u = std::sqrt(Unit());
            const float a = Unit() * glm::two_pi<float>();
            const glm::vec2 radial(std::cos(a), std::sin(a));
            p = glm::vec3(radial * (u * shapeRadius), 0.f);
            // u is 0 at the centre and nearly 1 at the rim: with an angle of 25 degrees, a point
            // halfway out leans 12.5 degrees and the centre goes straight along +z.
            const float lean = glm::radians(std::clamp(shapeAngle, 0.f, 90.f)) * u;
            dir = glm::vec3(radial * std::sin(lean), std::cos(lean));
            break;
        }
        case ParticleShape::Box:
            p = (glm::vec3(Unit(), Unit(), Unit()) - 0.5f) * shapeBoxSize;
            break;
    }
    Particle part;
    part.position = glm::vec3(emitterToSim * glm::vec4(p, 1.f));
    part.velocity = rotToSim * (dir * Draw(startSpeed));
    part.startLifetime = part.remainingLifetime = std::max(Draw(startLifetime), 1e-4f);
    part.startSize = Draw(startSize);
    part.startColor = startColor;
    part.rotation = Draw(startRotation);
    part.randomSeed = rng_;
    particles_.push_back(part);
}

void ParticleSystem::Emit(int count) {
    if (count <= 0 || !gameObject()) return;
    glm::mat3 rot;
    const glm::mat4 m = EmitterToSimulation(rot);
    for (int i = 0; i < count; ++i) EmitOne(m, rot);
    // emitting_ is false here, so Simulate only ages these particles and returns the system to
    // Stopped once they are gone. A paused system stays paused and they wait.
    if (state_ == State::Stopped && !particles_.empty()) state_ = State::Playing;
}

int ParticleSystem::GetParticles(std::span<Particle> out) const {
    const std::size_t n = std::min(out.size(), particles_.size());
    std::copy_n(particles_.begin(), n, out.begin());
    return static_cast<int>(n);
}

void ParticleSystem::SetParticles(std::span<const Particle> in) {
    // in must not view this system's own particles_, which is emptied before in is read; edit a
    // copy from GetParticles instead.
    particles_.clear();
    for (const Particle& p : in) {
        if (static_cast<int>(particles_.size()) >= maxParticles) break;
        if (p.remainingLifetime > 0.f) particles_.push_back(p);
    }
    if (state_ == State::Playing && !emitting_ && particles_.empty()) state_ = State::Stopped;
}

void ParticleSystem::Simulate(float dt) {
    if (state_ != State::Playing || dt < 0.f) return;
    if (simulationSpace == ParticleSimulationSpace::Custom && !customSimulationSpace && !warnedCustom_) {
        Log::Warning("ParticleSystem on " + gameObject()->name() +
                     ": no custom simulation space; simulating in world space");
        warnedCustom_ = true;
    }

    // Age and move what is alive.
    glm::vec3 gravity(0.f);
    if (gravityModifier != 0.f) {
        // Gravity points down in the world, so it is turned into simulation space, with w = 0 to
        // leave out translation. Under a scale of 2 the value is halved, and the matrix back to
        // world doubles it again.
        const glm::mat4 toSim = glm::inverse(SimulationToWorld());
        gravity = glm::vec3(toSim * glm::vec4(0.f, -9.81f * gravityModifier, 0.f, 0.f));
    }
    // Compacts in place: r reads, w marks the next slot for a survivor. With the second of three
    // dead, the third moves to index 1 and the size becomes 2.
    std::size_t w = 0;
    for (std::size_t r = 0; r < particles_.size(); ++r) {
        Particle& p = particles_[r];
        p.remainingLifetime -= dt;
        if (p.remainingLifetime <= 0.f) continue;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        if (w != r) particles_[w] = p;
        ++w;
    }
    particles_.resize(w);

    if (emitting_) {
        float step = dt;
        if (delayLeft_ > 0.f) {
            delayLeft_ -= step;
            // Only the part of the step past the delay goes to emission: with 0.01 s left and a
            // 0.03 s step, that is 0.02 s.
            step = delayLeft_ < 0.f ? -delayLeft_ : 0.f;
            if (delayLeft_ < 0.f) delayLeft_ = 0.f;
        }
        // The step is also 0 when the delay ends exactly with it, or when dt is 0; the second test
        // still lets bursts at time 0 fire.
        if (step > 0.f || (time_ == 0.f && nextBurst_ == 0 && delayLeft_ <= 0.f)) {
            glm::mat3 rot;
            const glm::mat4 m = EmitterToSimulation(rot);
            // The floor gives each cycle some length even for a duration of 0. One step makes at
            // most 64 passes, and time left after them is dropped.
            const float cycle = std::max(duration, 1e-3f);
            float left = step;
            // Walks the step through cycle ends so bursts fire once per cycle, even on a long frame.
            for (int guard = 0; guard < 64; ++guard) {
                const float end = std::min(time_ + left, cycle);
                const float used = end - time_;
                if (emissionEnabled) {
                    // The end is included, so a burst at 0 or exactly at the cycle's end fires;
                    // one set later than the cycle is not reached.
                    while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= end) {
                        for (int i = 0; i < bursts[nextBurst_].count; ++i) EmitOne(m, rot);
                        ++nextBurst_;
                    }
                    // The fraction is carried over, or low rates would never emit: 10 per second
                    // at 0.016 s adds 0.16, so from zero the seventh step reaches 1.12, emits one
                    // and keeps 0.12.
                    emitCarry_ += std::max(rateOverTime, 0.f) * used;
                    const int n = static_cast<int>(emitCarry_);
                    emitCarry_ -= static_cast<float>(n);
                    for (int i = 0; i < n; ++i) EmitOne(m, rot);
                }
                time_ = end;
                left -= used;
                if (time_ < cycle) break;
                if (!loop) {
                    emitting_ = false;
                    break;
                }
                time_ = 0.f;
                nextBurst_ = 0;
                if (left <= 0.f) break;
            }
        }
    }
    // Checked after emission, so particles from a last burst at the end of the run keep the system
    // playing.
    if (!emitting_ && particles_.empty()) state_ = State::Stopped;
}

}  // namespace eng
