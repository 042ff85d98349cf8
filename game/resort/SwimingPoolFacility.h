#pragma once
#include <optional>

#include "game/config/Building01Info.h"
#include "game/resort/Facility.h"

namespace eng {
template <class T>
class Task;
}

namespace game {

// The swimming pool: admits swimmers through its line; its swim points are the children of
// "SwimmingPoints" beside it. A swimmer who leaves is put on the pool object's position.
class SwimingPoolFacility : public Facility {
    ENG_COMPONENT(SwimingPoolFacility)
public:
    static void Reflect(eng::Fields<SwimingPoolFacility>& f);

    bool CheckFull() override { return false; }
    void EnterFacility(Tourist& t) override;
    void FinishToExit(Tourist& t) override;

    void Start() override;

private:
    void FinishStart();
    eng::Task<void> StartWhenNodeKnown();
};

}  // namespace game
