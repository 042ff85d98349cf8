/*
 * Gives the tasks their common inputs: the tourist on the tree's own object and the game clock.
 */
#include "game/resort/tasks/TouristTask.h"

#include "engine/ai/BehaviorTree.h"
#include "engine/core/Time.h"
#include "game/resort/Tourist.h"

namespace game {

Tourist* TouristTask::tourist() {
    return tree().OwnComponent<Tourist>();
}

double TouristTask::Now() {
    return eng::Time::time();
}

}  // namespace game
