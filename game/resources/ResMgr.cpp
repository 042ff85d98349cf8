#include "game/resources/ResMgr.h"

#include "engine/assets/AssetLoader.h"
#include "engine/core/Engine.h"

namespace game {

void ResMgr::Init() {
    // Fire and forget: later loads wait for the catalogue on their own.
    (void)eng::Engine::Get().assets().Initialize();
    Singleton<ResMgr>::Init();
    sceneInstances.clear();
}

}  // namespace game
