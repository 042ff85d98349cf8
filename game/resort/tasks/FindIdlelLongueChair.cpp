/*
 * Looks for the lounger once, on start; the update only reports the outcome. Nothing is reserved
 * here, so whoever uses the lounger must check it again.
 */
#include "game/resort/tasks/FindIdlelLongueChair.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/resort/FacilityFacade.h"
#include "game/resort/SunshineSeat.h"
#include "game/resort/Tourist.h"

namespace game {

void FindIdlelLongueChair::OnStart() {
    found_ = false;
    SunshineSeat* seat = FacilityFacade::Instance().GetIdleSunshineSeat();
    // Without a free lounger, `target` and `chair` keep their earlier values.
    if (!seat || seat->CurrentUser) return;
    target.SetValue(seat->transform());
    chair.SetValue(seat->gameObject());
    found_ = true;
}

ENG_REGISTER_BT_TASK(FindIdlelLongueChair);

}  // namespace game
