/*
 * Polls once a frame until FacilityFacade has a bar, then adds the stool's transform as a seat, so
 * bar and stools may start in either order.
 */
#include "game/resort/BarSeat.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/async/Awaitables.h"
#include "engine/async/Task.h"
#include "game/resort/BarFacility.h"
#include "game/resort/FacilityFacade.h"

namespace game {

void BarSeat::Start() {
    StartRoutine(Announce());
}

eng::Task<void> BarSeat::Announce() {
    while (!FacilityFacade::Instance().BarF) co_await eng::NextFrame{};
    FacilityFacade::Instance().BarF->AddSeat(transform());
}

ENG_REGISTER_COMPONENT(BarSeat);

}  // namespace game
