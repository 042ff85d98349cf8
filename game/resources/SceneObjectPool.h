#pragma once
#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/resources/ObjectMonoPool.h"

namespace eng {
class PrefabAsset;
}

namespace game {

// One named pool of scene objects: loads its template by address, preloads copies when it
// arrives, hands copies out inactive and takes them back. Idle copies hang below the pool.
class SceneObjectPool : public ObjectMonoPool<SceneObjectPool> {
    ENG_COMPONENT(SceneObjectPool)
public:
    // The pool's own object is named this prefix followed by the address it serves.
    static constexpr std::string_view kObjectNamePrefix = "Pool_";

    // Takes the address, hangs below the pool manager and starts the template load; each template
    // that arrives preloads `capacity` copies. An empty name leaves the pool as it is.
    void Init(const std::string& name, int capacity = 4);
    // The oldest idle copy, else a new copy of the template, else nothing (template not here yet).
    eng::Handle<eng::GameObject> Spawn();
    // Back below the pool, inactive, local placement reset (at the template's own scale).
    void Despawn(eng::Handle<eng::GameObject> go);
    // Inactive where it is.
    void DespawnByStay(eng::Handle<eng::GameObject> go);
    // Destroys the idle copies.
    void ClearPool();
    // Destroys the idle copies and every copy still out.
    void DespawnAll();
    void ClearPoolAllItem() { DespawnAll(); }
    void OnDestory();
    void Dispose() override;
    void OnSpawn() override {}

    const std::string& poolItemName() const { return _poolItemName; }
    int capacity() const { return _capacity; }
    bool hasTemplate() const { return static_cast<bool>(_template); }
    std::size_t IdleCount() const { return _cached.size(); }
    std::size_t OutCount() const;

private:
    void OnTemplateLoaded(const std::shared_ptr<eng::PrefabAsset>& tpl, int capacity);
    eng::GameObject* MakeCopy(eng::Transform* parent);
    bool IsIdle(const eng::GameObject* go) const;
    void Untrack(const eng::GameObject* go);

    int _capacity = 4;
    // The template's authored scale, once a copy has shown it; a pool without a template leaves
    // a returned copy's scale as it is.
    std::optional<glm::vec3> _templateScale;
    eng::Handle<eng::Transform> _root;
    std::string _poolItemName;
    std::deque<eng::Handle<eng::GameObject>> _cached;
    // Copies handed out and not yet returned; DespawnAll destroys them.
    std::vector<eng::Handle<eng::GameObject>> _spawned;
    std::size_t _pruneAt = 32;
    std::shared_ptr<eng::PrefabAsset> _template;
};

}  // namespace game
