/*
 * Runs a water house from its placement to its destruction. A start coroutine waits for the house
 * to be placed and reads its capacity and use time from the config; after that, updates add it to
 * or remove it from the facade's idle list, from which the search tasks draw. Reservations are
 * counted apart from the tourists inside, and the idle list goes by those inside.
 */
#include "game/resort/WaterHouseFacility.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"
#include "engine/async/Awaitables.h"
#include "engine/async/Task.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/resort/FacilityFacade.h"
#include "game/resort/FacilityKind.h"
#include "game/resort/Tourist.h"

namespace game {

void WaterHouseFacility::Reflect(eng::Fields<WaterHouseFacility>& f) {
    f.Base<Facility>();
}

void WaterHouseFacility::Start() {
    if (eng::Transform* p = transform()->parent()) CheckInTrans = p->Find("CheckIn");
    StartRoutine(StartWhenPlaced());
}

eng::Task<void> WaterHouseFacility::StartWhenPlaced() {
    while (!transform()->parent() || !transform()->parent()->parent()) co_await eng::NextFrame{};
    // Without a config the coroutine ends here and started_ stays false, so the house never enters
    // the idle list.
    if (!LoadConfigInfo()) co_return;
    MaxQueue = MaxContain = _configInfo->UserNum;
    UseTime = static_cast<float>(_configInfo->UseTime);
    BaseStart();
    started_ = true;
}

void WaterHouseFacility::Update() {
    BaseUpdate();
    // A house that has not opened (no config yet) offers no room.
    if (!started_) return;
    idleCheckTimer += eng::Time::deltaTime();
    // The list is refreshed about once a second, so an entry can lag behind the real occupancy by
    // that long.
    if (idleCheckTimer <= kIdleCheckInterval) return;
    idleCheckTimer = 0.f;
    auto& idle = FacilityFacade::Instance().IdleWaterHouses;
    auto it = std::find_if(idle.begin(), idle.end(), [this](const auto& h) { return h.Get() == this; });
    if (CheckFull()) {
        if (it != idle.end()) idle.erase(it);
    } else if (it == idle.end()) {
        idle.emplace_back(this);
    }
}

void WaterHouseFacility::OnDestroy() {
    Facility::OnDestroy();
    // The facade may already be gone at shutdown, and then there is no list to leave.
    if (!FacilityFacade::HasInstance()) return;
    std::erase_if(FacilityFacade::Instance().IdleWaterHouses,
                  [this](const auto& h) { return !h || h.Get() == this; });
}

void WaterHouseFacility::EnterFacility(Tourist& t) {
    Facility::EnterFacility(t);
    if (_configInfo) t.SetCurrentBuilding(*_configInfo);
}

void WaterHouseFacility::FinishToExit(Tourist& t) {
    Facility::FinishToExit(t);
    // Gives back the reservation counted by CheckIn.
    --checkInCount;
}

ENG_REGISTER_COMPONENT(WaterHouseFacility);
RESORT_FACILITY_KIND(WaterHouseFacility, "water_house", 0);

}  // namespace game
