#include "game/resort/SwimingPoolFacility.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/async/Awaitables.h"
#include "engine/async/Task.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/resort/FacilityFacade.h"
#include "game/resort/FacilityKind.h"
#include "game/resort/Tourist.h"

namespace game {

void SwimingPoolFacility::Reflect(eng::Fields<SwimingPoolFacility>& f) {
    f.Base<Facility>();
}

void SwimingPoolFacility::Start() {
    FacilityFacade::Instance().SwimingPool = this;
    // The map marks the pool's node in the frames after the scene appears: until then there is
    // nothing to look the config up with.
    if (HasNodeView(*this))
        FinishStart();
    else
        StartRoutine(StartWhenNodeKnown());
}

eng::Task<void> SwimingPoolFacility::StartWhenNodeKnown() {
    while (!HasNodeView(*this)) co_await eng::NextFrame{};
    FinishStart();
}

void SwimingPoolFacility::FinishStart() {
    if (!LoadConfigInfo()) return;
    MaxQueue = _configInfo->UserNum;
    UseTime = static_cast<float>(_configInfo->UseTime);
    BaseStart();
}

void SwimingPoolFacility::EnterFacility(Tourist& t) {
    Facility::EnterFacility(t);
    if (_configInfo) t.SetCurrentBuilding(*_configInfo);
}

void SwimingPoolFacility::FinishToExit(Tourist& t) {
    Facility::FinishToExit(t);
    // Out of the water: his swim ends where the pool object stands.
    if (eng::NavMeshAgent* a = t.agent()) a->ResetPath();
    t.transform()->SetPosition(transform()->position());
}

ENG_REGISTER_COMPONENT(SwimingPoolFacility);
RESORT_FACILITY_KIND(SwimingPoolFacility, "swimming_pool", 3);

}  // namespace game
