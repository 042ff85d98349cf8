/*
 * Routes spawns and returns to one SceneObjectPool per address, held in _pools. An object's name
 * is its way back: Spawn makes sure it equals the address, and Despawn and DespawnByStay look the
 * pool up by it. Pools come from InitPool ahead of time or from fetchPool on first use, and each
 * loads its own template.
 */
#include "game/resources/ResPoolMgr.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "game/resources/SceneObjectPool.h"

namespace game {

void ResPoolMgr::Init() {
    SingletonComponent<ResPoolMgr>::Init();
    // Idle objects sit far below the play area.
    transform()->SetPosition({0.f, -10000.f, 0.f});
    _pools.clear();
}

eng::Handle<SceneObjectPool> ResPoolMgr::FindPool(const std::string& resName) const {
    auto it = _pools.find(resName);
    return it == _pools.end() ? eng::Handle<SceneObjectPool>() : it->second;
}

void ResPoolMgr::InitPool(const std::string& resName, int capacity) {
    eng::Log::Info("InitPool:" + resName);
    // A second call starts the template load again: a pool with 4 idle copies and capacity 4 holds
    // 8 once it arrives.
    if (SceneObjectPool* pool = FindPool(resName).Get()) {
        pool->Init(resName, capacity);
        eng::Log::Warning("InitPool:" + resName + " has Inited");
        return;
    }
    eng::Handle<SceneObjectPool> pool = ObjectMonoPool<SceneObjectPool>::Spawn();
    pool->Init(resName, capacity);
    _pools[resName] = pool;
}

eng::Handle<SceneObjectPool> ResPoolMgr::fetchPool(const std::string& resName) {
    if (auto pool = FindPool(resName)) return pool;
    // A pool whose object was destroyed counts as missing.
    _pools.erase(resName);
    eng::Log::Warning(fmt::format("_pools {0} {1} cannot be found", _pools.size(), resName));
    eng::Handle<SceneObjectPool> pool = ObjectMonoPool<SceneObjectPool>::Spawn();
    pool->Init(resName, 4);
    _pools[resName] = pool;
    return pool;
}

eng::Handle<eng::GameObject> ResPoolMgr::Spawn(const std::string& resName) {
    eng::Handle<eng::GameObject> go = fetchPool(resName)->Spawn();
    if (!go) {
        eng::Log::Error("Spawn" + resName + " error val == null");
        return {};
    }
    // A copy renamed while it was out would otherwise go back to the wrong pool next time.
    if (go->name() != resName) go->SetName(resName);
    return go;
}

void ResPoolMgr::Despawn(eng::Handle<eng::GameObject> obj) {
    eng::GameObject* go = obj.Get();
    // An object about to be destroyed must not become idle, or a later Spawn could meet it.
    if (!go || go->IsDestroyPending()) return;
    fetchPool(go->name())->Despawn(obj);
}

void ResPoolMgr::DespawnByStay(eng::Handle<eng::GameObject> obj) {
    eng::GameObject* go = obj.Get();
    if (!go || go->IsDestroyPending()) return;
    fetchPool(go->name())->DespawnByStay(obj);
}

void ResPoolMgr::DespawnAll() {
    for (auto& [name, pool] : _pools)
        if (SceneObjectPool* p = pool.Get()) p->DespawnAll();
}

void ResPoolMgr::Dispose() {
    DespawnAll();
}

void ResPoolMgr::OnDestory() {
    DespawnAll();
}

}  // namespace game
