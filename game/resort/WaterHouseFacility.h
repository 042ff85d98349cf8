#pragma once
#include <optional>

#include "engine/core/Object.h"
#include "game/config/Building01Info.h"
#include "game/resort/Facility.h"

namespace eng {
class Transform;
template <class T>
class Task;
}  // namespace eng

namespace game {

// A house on stilts: a tourist reserves a room at its "CheckIn" point, then goes in and wanders
// about inside for the use time. Keeps itself in the registry's list of houses with room.
class WaterHouseFacility : public Facility {
    ENG_COMPONENT(WaterHouseFacility)
public:
    static constexpr float kIdleCheckInterval = 1.f;

    eng::Handle<eng::Transform> CheckInTrans;
    float idleCheckTimer = 0.f;
    int checkInCount = 0;

    static void Reflect(eng::Fields<WaterHouseFacility>& f);

    // A reservation.
    void CheckIn() { ++checkInCount; }
    bool CheckCheckInFull() const { return checkInCount >= MaxContain; }
    bool CheckFull() override { return ContainedCount() >= MaxContain; }
    void EnterFacility(Tourist& t) override;
    void FinishToExit(Tourist& t) override;
    bool started() const { return started_; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    eng::Task<void> StartWhenPlaced();
    bool started_ = false;
};

}  // namespace game
