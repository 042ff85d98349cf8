/*
 * Waits frame by frame until the facade has a restaurant, then hands it both seats, so a table may
 * start before its restaurant. The wait has no time limit, and until it ends no seat is added.
 */
#include "game/resort/DiningTable.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/async/Awaitables.h"
#include "engine/async/Task.h"
#include "game/resort/FacilityFacade.h"
#include "game/resort/RestrantFacility.h"

namespace game {

void DiningTable::Reflect(eng::Fields<DiningTable>& f) {
    f.Add("Seat1", &DiningTable::Seat1).Add("Seat2", &DiningTable::Seat2);
}

void DiningTable::Start() {
    StartRoutine(Announce());
}

eng::Task<void> DiningTable::Announce() {
    while (!FacilityFacade::Instance().Restrant) co_await eng::NextFrame{};
    RestrantFacility& r = *FacilityFacade::Instance().Restrant;
    r.AddSeat(Seat1.Get());
    r.AddSeat(Seat2.Get());
}

ENG_REGISTER_COMPONENT(DiningTable);

}  // namespace game
