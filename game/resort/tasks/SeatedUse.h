#pragma once
#include "engine/ai/BtNode.h"
#include "engine/ai/SharedVariable.h"
#include "game/resort/tasks/TouristTask.h"

namespace game {

class SeatedFacility;
class Tourist;

// The shared steps of a stay at a place with seats (a drink at the bar, a meal at the
// restaurant): served on start, out through the place once its use time is over.
namespace SeatedUse {
// True when the place served him.
bool Start(SeatedFacility* place, Tourist* t, eng::SharedFloat& useTime);
// `now` is the task clock (game time). While the stay goes on, `task` sleeps until its end.
eng::TaskStatus Update(TouristTask& task, SeatedFacility* place, Tourist* t, bool served, double& startMark,
                       float useTime, double now);
}  // namespace SeatedUse

}  // namespace game
