/*
 * Keeps copies of one prefab for reuse. Init starts the template load, OnTemplateLoaded fills the
 * idle queue _cached, Spawn moves a copy from there to _spawned, and Despawn or DespawnByStay
 * moves it back. Both lists hold handles, so copies destroyed elsewhere show up as empty and are
 * skipped. Init sets _root, and clearing the pool does nothing without it.
 */
#include "game/resources/SceneObjectPool.h"

#include <algorithm>

#include "engine/assets/AssetLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/resources/ResMgr.h"

namespace game {

void SceneObjectPool::Init(const std::string& name, int capacity) {
    if (name.empty()) return;
    _poolItemName = name;
    _capacity = capacity;
    gameObject()->SetName(std::string(kObjectNamePrefix) + name);
    _root = transform();
    _root->SetParent(detail::PoolManagerRoot(), true);
    // The load can outlive the pool, so its callback holds a handle and not this.
    const eng::Handle<SceneObjectPool> self(this);
    ResMgr::Instance().LoadAssetsAsync<eng::PrefabAsset>(
        name, [self, capacity](const std::shared_ptr<eng::PrefabAsset>& tpl) {
            if (SceneObjectPool* pool = self.Get()) pool->OnTemplateLoaded(tpl, capacity);
        });
}

void SceneObjectPool::OnTemplateLoaded(const std::shared_ptr<eng::PrefabAsset>& tpl, int capacity) {
    _template = tpl;
    eng::Transform* root = _root.Get();
    if (!_template || !root) return;
    for (int i = 0; i < capacity; ++i) {
        eng::GameObject* go = MakeCopy(root);
        if (!go) return;
        // MakeCopy sets _templateScale before it returns a copy, so the dereference holds.
        detail::ResetLocalPlacement(go->transform(), *_templateScale);
        _cached.emplace_back(go);
    }
}

// _template must be set. The caller has to put the result into _cached or _spawned, or DespawnAll
// may not find it.
eng::GameObject* SceneObjectPool::MakeCopy(eng::Transform* parent) {
    eng::GameObject* go = eng::Engine::Get().assets().InstantiateNow(*_template, parent, nullptr);
    if (!go) return nullptr;
    // The scale the template is authored at, as every copy comes out of it.
    _templateScale = go->transform()->localScale;
    go->SetName(_poolItemName);
    go->SetActive(false);
    return go;
}

eng::Handle<eng::GameObject> SceneObjectPool::Spawn() {
    eng::GameObject* go = nullptr;
    while (!go && !_cached.empty()) {
        eng::GameObject* next = _cached.front().Get();
        _cached.pop_front();
        if (detail::Usable(next)) go = next;
    }
    // Capacity limits only the preload: with 4 idle copies, the fifth Spawn makes a new one
    // without a parent.
    if (!go && _template) go = MakeCopy(nullptr);
    if (!go) return {};
    // Copies destroyed while out (with their scene) are dropped now and then, so the list stays
    // as long as the number of copies out at once.
    if (_spawned.size() >= _pruneAt) {
        std::erase_if(_spawned, [](const eng::Handle<eng::GameObject>& h) { return !h; });
        // With 10 copies left after pruning the next limit is 32, with 30 left it is 60, so the
        // scan stays rare.
        _pruneAt = std::max<std::size_t>(32, _spawned.size() * 2);
    }
    _spawned.emplace_back(go);
    return eng::Handle<eng::GameObject>(go);
}

bool SceneObjectPool::IsIdle(const eng::GameObject* go) const {
    return std::any_of(_cached.begin(), _cached.end(),
                       [go](const eng::Handle<eng::GameObject>& h) { return h.Get() == go; });
}

void SceneObjectPool::Untrack(const eng::GameObject* go) {
    auto it = std::find_if(_spawned.begin(), _spawned.end(),
                           [go](const eng::Handle<eng::GameObject>& h) { return h.Get() == go; });
    if (it != _spawned.end()) _spawned.erase(it);
}

void SceneObjectPool::Despawn(eng::Handle<eng::GameObject> go) {
    eng::GameObject* obj = go.Get();
    if (!detail::Usable(obj)) return;
    // Queued twice, one object would later go to two callers.
    if (IsIdle(obj)) {
        eng::Log::Warning("Despawn " + obj->name() + " ignored: already in the pool");
        return;
    }
    eng::Transform* t = obj->transform();
    t->SetParent(_root ? _root.Get() : transform(), false);
    obj->SetActive(false);
    // This follows SetParent because local placement is relative to the new parent.
    detail::ResetLocalPlacement(t, _templateScale.value_or(t->localScale));
    _cached.push_back(go);
    Untrack(obj);
}

// Parent and placement stay, so the next Spawn hands the copy out where it was left.
void SceneObjectPool::DespawnByStay(eng::Handle<eng::GameObject> go) {
    eng::GameObject* obj = go.Get();
    if (!detail::Usable(obj)) return;
    if (IsIdle(obj)) {
        eng::Log::Warning("Despawn " + obj->name() + " ignored: already in the pool");
        return;
    }
    obj->SetActive(false);
    _cached.push_back(go);
    Untrack(obj);
}

void SceneObjectPool::ClearPool() {
    eng::Transform* root = _root.Get();
    if (!root) return;
    while (root->childCount() > 0) {
        eng::Transform* child = root->GetChild(0);
        eng::Destroy(child->gameObject());
        // Destruction may still be pending, so detaching the child is what lowers childCount and
        // ends the loop.
        child->SetParent(nullptr);
    }
    // Copies returned "by stay" are idle elsewhere: they go too.
    for (const auto& h : _cached)
        if (eng::GameObject* go = h.Get()) eng::Destroy(go);
    _cached.clear();
}

void SceneObjectPool::DespawnAll() {
    if (!_root) return;
    ClearPool();
    for (const auto& h : _spawned)
        if (eng::GameObject* go = h.Get()) eng::Destroy(go);
    // The template stays, so Spawn can make new copies afterwards.
    _spawned.clear();
}

void SceneObjectPool::OnDestory() {
    ClearPoolAllItem();
    // Reset last, as DespawnAll returns early without a root.
    _root.Reset();
}

void SceneObjectPool::Dispose() {
    if (_root) eng::Destroy(gameObject());
}

std::size_t SceneObjectPool::OutCount() const {
    // Destroyed copies stay listed until a prune: of 5 entries with 2 destroyed, 3 are counted.
    return static_cast<std::size_t>(std::count_if(_spawned.begin(), _spawned.end(),
                                                  [](const eng::Handle<eng::GameObject>& h) { return !!h; }));
}

}  // namespace game
