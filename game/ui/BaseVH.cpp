/*
 * Logs the model's text as an error unless a derived holder overrides UpdateViews.
 */
#include "game/ui/BaseVH.h"

#include "engine/core/Log.h"
#include "game/ui/BaseModel.h"

namespace game {

void BaseVH::UpdateViews(const BaseModel& model) {
    eng::Log::Error(model.ToString());
}

}  // namespace game
