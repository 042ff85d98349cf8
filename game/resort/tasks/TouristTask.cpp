#include "game/resort/tasks/TouristTask.h"

#include "engine/core/Time.h"
#include "game/resort/Tourist.h"

namespace game {

Tourist* TouristTask::tourist() {
    if (!tourist_) tourist_ = GetComponent<Tourist>();
    return tourist_.Get();
}

double TouristTask::Now() {
    return eng::Time::time();
}

}  // namespace game
