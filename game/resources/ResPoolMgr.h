#pragma once
#include <cstddef>
#include <string>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/framework/SingletonComponent.h"

namespace game {

class SceneObjectPool;

// One named pool of scene objects per asset address; idle objects hang below its root, far below
// the play area. A pooled object carries its pool's address as its name: do not rename it.
class ResPoolMgr : public SingletonComponent<ResPoolMgr> {
    ENG_COMPONENT(ResPoolMgr)
public:
    void Init() override;
    // Prepares the pool of an address; its copies are made when the template arrives.
    void InitPool(const std::string& resName, int capacity = 4);
    // An inactive copy named resName, or nothing while the template has not arrived.
    eng::Handle<eng::GameObject> Spawn(const std::string& resName);
    // The pool of the address, made (capacity 4) when there is none.
    eng::Handle<SceneObjectPool> fetchPool(const std::string& resName);
    // Returns the object to the pool named by its name.
    void Despawn(eng::Handle<eng::GameObject> obj);
    void DespawnByStay(eng::Handle<eng::GameObject> obj);
    // Every pool destroys its copies, idle or out.
    void DespawnAll();
    // As DespawnAll: the pool objects and the registry stay.
    void Dispose() override;
    void OnDestory();
    // Forgets every pool; for callers that have destroyed the pool objects themselves.
    void ClearPools() { _pools.clear(); }

    std::size_t PoolCount() const { return _pools.size(); }
    // The registered pool, without making one.
    eng::Handle<SceneObjectPool> FindPool(const std::string& resName) const;

private:
    std::unordered_map<std::string, eng::Handle<SceneObjectPool>> _pools;
};

}  // namespace game
