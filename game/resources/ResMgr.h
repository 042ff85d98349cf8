#pragma once
#include <string>
#include <unordered_map>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "game/framework/Singleton.h"

namespace game {

// Loading of assets, pages and scenes by address over the engine's asset loader.
class ResMgr : public Singleton<ResMgr> {
public:
    void Init() override;
    std::string CurScene;

private:
    std::unordered_map<std::string, eng::Handle<eng::Scene>> sceneInstances;
};

}  // namespace game
