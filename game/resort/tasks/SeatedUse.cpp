/*
 * The start copies the place's use time and has the tourist served; the update counts the stay
 * from its first call and sends him out through the place. The state between calls, `served` and
 * `startMark`, belongs to the calling task.
 */
#include "game/resort/tasks/SeatedUse.h"

#include "game/resort/SeatedFacility.h"
#include "game/resort/Tourist.h"

namespace game::SeatedUse {

bool Start(SeatedFacility* place, Tourist* t, eng::SharedFloat& useTime) {
    if (!place || !t) return false;
    useTime.SetPrivateValue(place->UseTime);
    place->Serve(*t);
    return true;
}

eng::TaskStatus Update(TouristTask& task, SeatedFacility* place, Tourist* t, bool served, double& startMark,
                       float useTime, double now) {
    // The place went away (its model was replaced) while he was in it.
    if (!served || !place || !t) return eng::TaskStatus::Failure;
    // 0 stands for a clock that has not begun, so the caller must reset the mark before each stay.
    if (startMark == 0.0) startMark = now;
    if (static_cast<double>(useTime) < now - startMark) {
        place->FinishToExit(*t);
        return eng::TaskStatus::Success;
    }
    task.SleepUntilUsed(startMark, useTime, place);
    return eng::TaskStatus::Running;
}

}  // namespace game::SeatedUse
