#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "game/resort/Facility.h"

namespace eng {
class Transform;
}

namespace game {

// The desk every new tourist walks to: keeps its own line, admits the head once per second and
// switches on the admitted tourist's behaviour tree. It charges nothing. Its tourists inside are
// every tourist it has admitted.
class CheckInFacility : public Facility {
    ENG_COMPONENT(CheckInFacility)
public:
    std::vector<eng::Handle<eng::Transform>> queuePos;
    float checkInTimer = 0.f;

    static void Reflect(eng::Fields<CheckInFacility>& f);

    // The place a newly arriving tourist walks to: the one behind the last announced tourist, or
    // the last place when the line is longer than its places.
    eng::Transform* GetQueuePos() const;
    // Admits the head of the line.
    void UpgradeQueueForDequeue();
    // Switches on t's behaviour tree.
    void CheckFinish(Tourist& t);

    void Awake() override;
    void Update() override;

private:
    // The tourists of the line walk to places 0, 1, 2, ... (the last place for the rest).
    void MoveLineUp();
};

}  // namespace game
