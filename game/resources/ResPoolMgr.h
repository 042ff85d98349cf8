#pragma once
#include <string>
#include <unordered_map>

#include "engine/core/Object.h"
#include "game/framework/SingletonComponent.h"

namespace game {

class SceneObjectPool;

// One named pool of scene objects per asset address; idle objects hang below its root.
class ResPoolMgr : public SingletonComponent<ResPoolMgr> {
    ENG_COMPONENT(ResPoolMgr)
public:
    void Init() override;
    std::size_t PoolCount() const { return _pools.size(); }

private:
    std::unordered_map<std::string, eng::Handle<SceneObjectPool>> _pools;
};

}  // namespace game
