/*
 * Runs a timed stay. The start enters the house and copies its use time into the task; the update
 * first checks whether the stay is over, then lets `Wander` take a step if one is due, and sleeps
 * until the nearer of the two deadlines. Only the stay's clock is reset on start.
 */
#include "game/resort/tasks/RestInWaterHouse.h"

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "game/resort/Tourist.h"
#include "game/resort/WaterHouseFacility.h"

namespace game {

namespace {

// A random direction in the ground plane: a point of the unit ball, flattened and scaled to 1.
glm::vec3 RandomGroundDirection() {
    // Draws points from the cube until one lies in the unit ball, so that the corners do not
    // favour the diagonals. A point almost on the vertical axis is drawn again, since its
    // flattened length is too small to divide by.
    for (;;) {
        const glm::vec3 p(eng::Random::Range(-1.f, 1.f), eng::Random::Range(-1.f, 1.f),
                          eng::Random::Range(-1.f, 1.f));
        if (glm::dot(p, p) > 1.f) continue;
        const glm::vec3 flat(p.x, 0.f, p.z);
        const float len = glm::length(flat);
        if (len > 1e-4f) return flat / len;
    }
}

}  // namespace

void RestInWaterHouse::OnStart() {
    startMark_ = 0.0;
    entered_ = false;
    if (!target.Value()) return;
    WaterHouseFacility* house = ComponentOn<WaterHouseFacility>(facility.Value());
    Tourist* t = tourist();
    // The full check has to come before entering; a refused tourist leaves `entered_` false, and
    // the update fails.
    if (!house || !t || house->CheckFull()) return;
    house->EnterFacility(*t);
    UseTime.SetPrivateValue(house->UseTime);
    entered_ = true;
}

void RestInWaterHouse::Wander() {
    const double now = Now();
    if (wanderMark_ == 0.0) wanderMark_ = now;
    // The interval is 0 at first, so the very first call only sets the mark and the next later one
    // steps. With a mark of 100 and a drawn interval of 3, the following step is due after 103.
    if (!(static_cast<double>(wanderInterval_) < now - wanderMark_)) return;
    wanderInterval_ = eng::Random::Range(kMinWander, kMaxWander);
    wanderMark_ = now;
    ++steps_;
    if (Tourist* t = tourist()) t->MoveTo(t->transform()->position() + RandomGroundDirection());
}

eng::TaskStatus RestInWaterHouse::OnUpdate() {
    WaterHouseFacility* house = ComponentOn<WaterHouseFacility>(facility.Value());
    Tourist* t = tourist();
    if (!entered_ || !house || !t) return eng::TaskStatus::Failure;
    if (startMark_ == 0.0) startMark_ = Now();
    if (static_cast<double>(UseTime.Value()) < Now() - startMark_) {
        house->FinishToExit(*t);
        return eng::TaskStatus::Success;
    }
    Wander();
    // Up at the next step or at the end of the stay, whichever comes first.
    const double end = startMark_ + UseTime.Value();
    // Read after `Wander`, which may just have moved the mark and drawn a new interval.
    const double nextStep = wanderMark_ + wanderInterval_;
    SleepUntil(nextStep < end ? nextStep : end);
    WakeIfGone(house);
    return eng::TaskStatus::Running;
}

ENG_REGISTER_BT_TASK(RestInWaterHouse);

}  // namespace game
