#pragma once
#include <cstddef>
#include <deque>
#include <string>
#include <type_traits>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/framework/MonoBase.h"
#include "game/framework/Singleton.h"

namespace game {

namespace detail {
// The pool manager's transform (made on demand); every pool holder hangs below it.
eng::Transform* PoolManagerRoot();
// Live, not about to be destroyed.
inline bool Usable(const eng::GameObject* go) {
    return go && !go->IsDestroyPending();
}
// Back to the origin of its parent, unturned, at `scale` (a copy of a template keeps the
// template's own scale).
inline void ResetLocalPlacement(eng::Transform* t, const glm::vec3& scale = glm::vec3(1.f)) {
    t->localPosition = glm::vec3(0.f);
    t->localRotation = glm::quat(1.f, 0.f, 0.f, 0.f);
    t->localScale = scale;
}
// A second return of an idle item must not put it in the pool twice.
template <class T, class List>
bool AlreadyCached(const List& cached, const T* item) {
    for (const auto& c : cached)
        if (c.Get() == item) {
            eng::Log::Warning("Despawn " + std::string(T::StaticTypeName()) +
                              " ignored: already in the pool");
            return true;
        }
    return false;
}
// Destroys every idle copy below a pool holder.
inline void DestroyChildren(eng::Transform* holder) {
    if (!holder) return;
    while (holder->childCount() > 0) {
        eng::Transform* child = holder->GetChild(0);
        eng::Destroy(child->gameObject());
        child->SetParent(nullptr);
    }
}
}  // namespace detail

// Per-type pool of scene components. Idle and new items hang below one holder object
// "ObjectPool_<T>" under the pool manager's root.
template <class T>
class ObjectMonoPool : public MonoBase {
public:
    static eng::Transform* root() { return _root.Get(); }

    static eng::Handle<T> Spawn() {
        Check();
        eng::Transform* holder = EnsureRoot();
        T* item = TakeCached();
        if (!item) {
            eng::GameObject* go = eng::GameObject::Create(std::string(T::StaticTypeName()), holder);
            item = go->AddComponent<T>();
        }
        item->OnSpawn();
        item->gameObject()->SetActive(true);
        return eng::Handle<T>(item);
    }

    static void Despawn(eng::Handle<T> value) {
        Check();
        T* item = value.Get();
        if (!item || !detail::Usable(item->gameObject()) || detail::AlreadyCached(_cached, item)) return;
        eng::Transform* t = item->transform();
        t->SetParent(EnsureRoot(), false);
        detail::ResetLocalPlacement(t);
        item->gameObject()->SetActive(false);
        _cached.push_back(value);
    }

    static void ClearPool() {
        detail::DestroyChildren(_root.Get());
        _cached.clear();
    }

    static void OnDestory() {
        ClearPool();
        _root.Reset();
    }

    virtual void Dispose() {
        if (eng::Transform* r = _root.Get()) eng::Destroy(r->gameObject());
    }

    static std::size_t CachedCount() { return _cached.size(); }

private:
    static void Check() {
        static_assert(std::is_base_of_v<eng::Component, T> && std::is_base_of_v<IObjectPool, T>,
                      "pooled components implement IObjectPool");
        static const bool registered = (detail::RegisterSingletonReset(&Reset), true);
        (void)registered;
    }
    static eng::Transform* EnsureRoot() {
        eng::Transform* r = _root.Get();
        if (r && detail::Usable(r->gameObject())) return r;
        eng::GameObject* holder = eng::GameObject::Create("ObjectPool_" + std::string(T::StaticTypeName()),
                                                          detail::PoolManagerRoot());
        _root = holder->transform();
        return holder->transform();
    }
    // The oldest idle item; items destroyed meanwhile (their holder went with a scene) are skipped.
    static T* TakeCached() {
        while (!_cached.empty()) {
            T* item = _cached.front().Get();
            _cached.pop_front();
            if (item && detail::Usable(item->gameObject())) return item;
        }
        return nullptr;
    }
    static void Reset() {
        _root.Reset();
        _cached.clear();
    }

    static inline eng::Handle<eng::Transform> _root;
    static inline std::deque<eng::Handle<T>> _cached;
};

}  // namespace game
