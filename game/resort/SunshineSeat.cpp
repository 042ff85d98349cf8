/*
 * Brings a lounger into the facade's list of sunshine seats and takes it out again on destruction.
 * Start waits until the object has a parent and a grandparent, then looks up its building row;
 * without one the seat stays unlisted. SetTourist hands that row to the guest.
 */
#include "game/resort/SunshineSeat.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/async/Awaitables.h"
#include "engine/async/Task.h"
#include "engine/core/Transform.h"
#include "game/resort/Facility.h"
#include "game/resort/FacilityFacade.h"
#include "game/resort/FacilityKind.h"
#include "game/resort/Tourist.h"

namespace game {

void SunshineSeat::Reflect(eng::Fields<SunshineSeat>& f) {
    f.Add("UseTime", &SunshineSeat::UseTime);
}

void SunshineSeat::Start() {
    StartRoutine(StartWhenPlaced());
}

eng::Task<void> SunshineSeat::StartWhenPlaced() {
    while (!transform()->parent() || !transform()->parent()->parent()) co_await eng::NextFrame{};
    _configInfo = Facility::FindConfigInfo(*this);
    if (!_configInfo) co_return;
    // The row's time replaces whatever UseTime held before.
    UseTime = static_cast<float>(_configInfo->UseTime);
    FacilityFacade::Instance().sunshineSeats.emplace_back(this);
}

void SunshineSeat::SetTourist(Tourist& t) {
    if (_configInfo) t.SetCurrentBuilding(*_configInfo);
    CurrentUser = &t;
}

void SunshineSeat::OnDestroy() {
    if (!FacilityFacade::HasInstance()) return;
    // Handles whose seat is already gone are swept out along with this one.
    std::erase_if(FacilityFacade::Instance().sunshineSeats,
                  [this](const eng::Handle<SunshineSeat>& h) { return !h || h.Get() == this; });
}

ENG_REGISTER_COMPONENT(SunshineSeat);
RESORT_FACILITY_KIND(SunshineSeat, "sunshine_seat", 4);

}  // namespace game
