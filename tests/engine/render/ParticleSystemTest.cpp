/*
 * Runs particle systems through simulated time and checks how many particles live, where they are
 * and which playing state is reported. Tests take a stopped system from MakeSystem, configure it,
 * call Play and then advance with Frames, where one frame is 1/30 s, so expected counts follow
 * from rate, lifetime and frame number. The later tests cover parent and child systems, an effect
 * created in the middle of a frame, and editing live particles through a buffer.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "tests/support/EngineFixture.h"

namespace {

using eng::GameObject;
using eng::ParticleSystem;

class ParticleSystemTest : public testing_support::EngineTest {
protected:
    // A system that emits straight along +z from its origin, stopped and ready to configure.
    ParticleSystem* MakeSystem(const char* name, eng::Transform* parent = nullptr) {
        // A newly added system starts by itself, so it is stopped and emptied before the settings
        // change; otherwise particles made with default values could be counted. The false keeps
        // the stop to this one system.
        auto* ps = GameObject::Create(name, parent)->AddComponent<ParticleSystem>();
        ps->Stop(false, eng::ParticleStopBehavior::StopEmittingAndClear);
        ps->shape = eng::ParticleShape::Point;
        ps->startSpeed = 2.f;
        ps->startLifetime = 1.f;
        ps->rateOverTime = 10.f;
        return ps;
    }
};

TEST_F(ParticleSystemTest, ParticlesLiveTheirLifetimeAndMove) {
    ParticleSystem* ps = MakeSystem("Fx");
    // With no continuous rate, Emit is the sole source of particles and the counts are exact.
    ps->rateOverTime = 0.f;
    ps->Play();
    ps->Emit(1);
    ASSERT_EQ(ps->particleCount(), 1);
    Frames(15);  // 0.5 s
    ASSERT_EQ(ps->particleCount(), 1);
    const eng::Particle p = ps->particles()[0];
    EXPECT_NEAR(p.remainingLifetime, 0.5f, 1e-4f);
    EXPECT_NEAR(p.position.z, 1.f, 1e-4f) << "speed 2 for half a second";
    EXPECT_EQ(p.velocity, glm::vec3(0, 0, 2));
    // 29 frames in total, one short of the 1 s lifetime. The next two pass it, so the result
    // doesn't hang on how the sum of frame times rounds at exactly 30.
    Frames(14);  // 0.967 s
    EXPECT_EQ(ps->particleCount(), 1);
    Frames(2);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isPlaying()) << "a looping system keeps playing without particles";
}

TEST_F(ParticleSystemTest, StopEmittingLetsParticlesFadeThenStops) {
    ParticleSystem* ps = MakeSystem("Fx");
    ps->Play();
    Frames(30);
    EXPECT_NEAR(ps->particleCount(), 10, 1) << "ten a second for a second, each living one second";
    EXPECT_TRUE(ps->isEmitting());

    // The default Stop ends emission without clearing. From here isEmitting is false at once,
    // while isPlaying holds until the last particle has died.
    ps->Stop();
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying()) << "still showing its particles";
    EXPECT_FALSE(ps->isStopped());
    const int before = ps->particleCount();
    // Three frames are 0.1 s, the time in which about one particle expires at ten a second, so the
    // count has to fall.
    Frames(3);
    EXPECT_LT(ps->particleCount(), before) << "no new particles";
    // That makes 33 frames or 1.1 s since Stop, longer than any of these particles lives.
    Frames(30);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isStopped());
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(ps->IsAlive());

    // Playing again starts a new cycle; stopping with clear ends at once.
    ps->Play();
    Frames(5);
    EXPECT_GT(ps->particleCount(), 0);
    ps->Stop(true, eng::ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_TRUE(ps->isStopped());
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleSystemTest, NonLoopingRunEndsByItself) {
    ParticleSystem* ps = MakeSystem("Fx");
    ps->loop = false;
    ps->duration = 0.5f;
    ps->rateOverTime = 0.f;
    // Pairs of time and count: five particles at the start and three at 0.4 s.
    ps->bursts = {{0.4f, 3}, {0.f, 5}};  // out of order on purpose
    ps->Play();
    Frames(1);
    EXPECT_EQ(ps->particleCount(), 5);
    // Frame 13 is at 0.433 s, just past the second burst, and the first five are still alive: 5 +
    // 3 = 8.
    Frames(12);
    EXPECT_EQ(ps->particleCount(), 8);
    Frames(3);  // past 0.5 s: emission is over, particles remain
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying());
    // Now at 46 frames or 1.53 s. Particles of the 0.4 s burst end at about 1.4 s, so the system
    // has run dry and stops without a call to Stop.
    Frames(30);
    EXPECT_TRUE(ps->isStopped());

    // A looping system fires its bursts once per cycle, even across a long frame.
    ps->loop = true;
    // With such a long lifetime nothing expires, so the particle count equals the number emitted.
    ps->startLifetime = 100.f;
    ps->Play();
    // Cycles start at 0, 0.5 and 1.0 s. The tick ends 0.2 s into the third, after its opening
    // burst of 5 but before the one at 0.4 s, giving 21.
    engine().Tick(1.2);  // cycles of 0.5 s: bursts of cycles 1, 2 and the start of 3
    EXPECT_EQ(ps->particleCount(), 8 + 8 + 5);
}

TEST_F(ParticleSystemTest, PlayAndStopReachChildSystems) {
    ParticleSystem* parent = MakeSystem("Parent");
    ParticleSystem* child = MakeSystem("Child", parent->transform());
    ParticleSystem* inactive = MakeSystem("Inactive", parent->transform());
    inactive->gameObject()->SetActive(false);

    parent->Play();
    EXPECT_TRUE(parent->isPlaying());
    EXPECT_TRUE(child->isPlaying());
    EXPECT_FALSE(inactive->isPlaying()) << "an inactive system cannot play";
    Frames(10);

    // Passing false stops the parent alone. The plain Stop that follows still reaches the child
    // even though the parent has already stopped emitting.
    parent->Stop(false);
    EXPECT_FALSE(parent->isEmitting());
    EXPECT_TRUE(child->isEmitting());
    parent->Stop();
    EXPECT_FALSE(child->isEmitting());
    // About a third of a second of emission has left particles with most of their 1 s life ahead,
    // which keeps the parent alive.
    EXPECT_TRUE(parent->IsAlive());

    // Deactivating an effect clears it; with play-on-awake it starts over when shown again.
    child->playOnAwake = true;
    child->gameObject()->SetActive(false);
    EXPECT_TRUE(child->isStopped());
    EXPECT_EQ(child->particleCount(), 0);
    child->gameObject()->SetActive(true);
    EXPECT_TRUE(child->isEmitting());
}

// Something in the animation phase (a state behaviour, say) shows the first effect of the run:
// the render module starts right then and joins the phase that is running.
class SpawnsAnEffect : public eng::EngineSystem {
public:
    explicit SpawnsAnEffect(eng::Engine& e) { e.AddToPhase(eng::FramePhase::Animation, this); }
    void Tick(eng::FramePhase) override {
        // The check keeps this to one effect, created on the first tick while the animation phase
        // is being walked.
        if (!spawned) spawned = GameObject::Create("FirstFx")->AddComponent<ParticleSystem>();
    }
    ParticleSystem* spawned = nullptr;
};

class AnimatesAfterIt : public eng::EngineSystem {
public:
    explicit AnimatesAfterIt(eng::Engine& e) { e.AddToPhase(eng::FramePhase::Animation, this); }
    // Counting ticks shows whether a system behind the spawner is skipped or run twice when the
    // phase's list grows during the walk.
    void Tick(eng::FramePhase) override { ++ticks; }
    int ticks = 0;
};

TEST_F(ParticleSystemTest, FirstEffectMayAppearDuringAFramePhase) {
    // The spawner is requested first so that it registers, and ticks, ahead of the counter.
    auto& spawner = engine().System<SpawnsAnEffect>();
    auto& after = engine().System<AnimatesAfterIt>();
    Frames(10);
    EXPECT_EQ(after.ticks, 10);
    ASSERT_NE(spawner.spawned, nullptr);
    EXPECT_TRUE(spawner.spawned->isPlaying());
    EXPECT_GT(spawner.spawned->particleCount(), 0);
}

TEST_F(ParticleSystemTest, LiveParticlesCanBeReadAndWrittenInACustomSpace) {
    GameObject* target = GameObject::Create("Target");
    target->transform()->SetPosition({100, 0, 0});
    ParticleSystem* ps = MakeSystem("Fx");
    ps->transform()->SetPosition({110, 5, 0});
    ps->simulationSpace = eng::ParticleSimulationSpace::Custom;
    // Particle positions are now relative to the target: a system at (110, 5, 0) with the target
    // at (100, 0, 0) emits at (10, 5, 0).
    ps->customSimulationSpace = target->transform();
    ps->startSpeed = 0.f;
    ps->rateOverTime = 0.f;
    ps->maxParticles = 4;
    ps->Play();
    ps->Emit(10);
    ASSERT_EQ(ps->particleCount(), 4) << "capped at maxParticles";

    std::vector<eng::Particle> buffer(static_cast<std::size_t>(ps->maxParticles));
    ASSERT_EQ(ps->GetParticles(buffer), 4);
    EXPECT_EQ(buffer[0].position, glm::vec3(10, 5, 0)) << "in the target's space";
    const glm::vec3 world = glm::vec3(ps->SimulationToWorld() * glm::vec4(buffer[0].position, 1.f));
    EXPECT_EQ(world, glm::vec3(110, 5, 0));

    // Halfway to the target's origin; one particle has no life left and goes.
    for (auto& p : buffer) p.position *= 0.5f;
    // SetParticles replaces the live set and leaves out entries without remaining life, so four go
    // in and three are kept.
    buffer[3].remainingLifetime = 0.f;
    ps->SetParticles(std::span<const eng::Particle>(buffer.data(), 4));
    ASSERT_EQ(ps->particleCount(), 3);
    EXPECT_EQ(ps->particles()[0].position, glm::vec3(5, 2.5f, 0));

    // The length of the buffer limits the copy: three particles are alive but two fit.
    std::vector<eng::Particle> small(2);
    EXPECT_EQ(ps->GetParticles(small), 2) << "never more than the buffer holds";
}

}  // namespace
