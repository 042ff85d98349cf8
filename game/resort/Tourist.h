#pragma once
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/ai/BtNode.h"
#include "engine/core/Object.h"
#include "game/config/Building01Info.h"
#include "game/framework/MonoBase.h"

namespace eng {
class Animator;
class NavMeshAgent;
class Transform;
template <class T>
class Task;
}  // namespace eng

namespace game {

class IStatisticable;

// A resort guest: walks over the navigation mesh, reports arrival, plays his animations and pays
// when he leaves a place.
class Tourist : public MonoBase {
    ENG_COMPONENT(Tourist)
public:
    static constexpr std::string_view kMoneyFx = "Fx_Money";
    static constexpr float kPayDelay = 2.f;

    bool IsInQueue = false;
    // Raised once when the current walk arrives by navigation, then emptied.
    std::vector<std::function<void(Tourist&)>> OnArrivalOnce;
    // Row of "Building01" he is registered with; -1 after paying, 0 when never registered.
    int CurrentBuildingId = 0;
    std::optional<Building01Info> _currentBuildingInfo;

    // Starts a walk to pos; returns at once. A new walk replaces the one in progress.
    void MoveTo(const glm::vec3& pos);
    bool IsArrival() const { return _isArrival; }
    bool IsWalking() const { return onNav; }
    void StopMove();
    // A leaf waiting for him to arrive or to leave a line: woken once when either happens.
    void WakeOnChange(eng::BtWakeHandle waiter) { waiter_ = waiter; }
    // Out of the line he stood in (the facility admits him or lets its line go).
    void LeaveQueue();
    // Puts him exactly on the seat (position and rotation) and plays "eat" or "lying".
    void EatingAt(eng::Transform* seat);
    void LyingAt(eng::Transform* seat);
    void PlayMoveAnime();
    void PlaySwimAnime();
    void SetCurrentBuilding(const Building01Info& info);
    // Starts the payment for the building he is registered with, credited to facility.
    void PayMoney(IStatisticable* facility);
    static std::optional<Building01Info> ReadBuilding01Info(int index);

    eng::NavMeshAgent* agent();
    eng::Animator* animator();

    // Payments started and not yet finished.
    int PaymentsInFlight() const { return paymentsInFlight_; }

    Tourist() { PauseUpdate(true); }
    void Update() override;
    // Told by his agent when the walk changes: his Update looks at it on the next turn.
    void OnWalkChanged(eng::NavMeshAgent& agent);
    // Off, a walking tourist looks at his agent every frame instead of when it tells him of a
    // change: the two must play the same game, which the tests compare.
    static void AllowPausedWalks(bool allowed);

private:
    void SetOnNav(bool walking);
    void BeginWalk(const glm::vec3& pos);
    void Play(std::string_view state);
    void Arrive();
    void WakeWaiter();
    eng::Task<void> WaitForMeshThenWalk();
    eng::Task<void> Payment(eng::Handle<eng::Component> earningPlace);

    bool onNav = false;
    bool hasRemain = false;
    bool _isArrival = false;
    bool isNearby = false;
    bool waitingForMesh_ = false;
    glm::vec3 pendingTarget_{0.f};
    int paymentsInFlight_ = 0;
    eng::Handle<eng::NavMeshAgent> agent_;
    eng::Handle<eng::Animator> animator_;
    eng::BtWakeHandle waiter_;
};

}  // namespace game
