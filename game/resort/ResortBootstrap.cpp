#include "game/resort/ResortBootstrap.h"

#include "engine/async/Task.h"
#include "game/battle/FxMgr.h"
#include "game/data/DataMgr.h"
#include "game/resort/BuildingMgr.h"
#include "game/resort/FacilityFacade.h"
#include "game/resort/ResortEconomy.h"
#include "game/resort/TouristSystem.h"

namespace game {

eng::Task<void> ResortBootstrap::EnterResort(std::function<eng::Task<void>()> afterMap) {
    co_await BuildingMgr::Instance().LoadMapAsync(DataMgr::Instance().IsPlayed());
    if (afterMap) co_await afterMap();
    FacilityFacade::Instance().Init();
    TouristSystem::Instance().Init();
    // The speed and the tourist limit of the stored levels; boats bring whoever is missing (the
    // tourists went with the scene if the resort was left for a battle).
    ResortEconomy::Instance().Restore();
    FxMgr::Instance().Init();
    FxMgr::Instance().LoadResAsync_HudText();
}

}  // namespace game
