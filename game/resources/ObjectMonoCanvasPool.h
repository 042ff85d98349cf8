#pragma once
#include <cstddef>
#include <deque>
#include <string>
#include <type_traits>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/framework/MonoBase.h"
#include "game/framework/Singleton.h"
#include "game/resources/ObjectMonoPool.h"

namespace game {

namespace detail {
// Where the canvas holder hangs: the game manager's object, so that it survives scene loads.
// Without a game manager the holder is kept across loads at the top level.
void PlaceCanvasPoolHolder(eng::GameObject& holder);
}  // namespace detail

// Per-type pool of UI components below a holder "ObjectPool_<T>" that carries a UI canvas and a
// canvas scaler. Items keep their placement when returned.
template <class T>
class ObjectMonoCanvasPool : public MonoBase {
public:
    static eng::RectTransform* root() { return _root.Get(); }
    // The holder's canvas; empty before the first use and after OnDestory.
    static eng::Handle<eng::Canvas> canvas() { return _canvas; }

    static eng::Handle<T> Spwan() {
        Check();
        eng::RectTransform* holder = EnsureRoot();
        T* item = TakeCached();
        if (!item) {
            eng::GameObject* go = eng::GameObject::Create("GameObject", holder);
            eng::RectTransform::Ensure(*go);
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
        item->transform()->SetParent(EnsureRoot(), false);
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
        _canvas.Reset();
    }

    virtual void Dispose() {
        if (eng::RectTransform* r = _root.Get()) eng::Destroy(r->gameObject());
    }

    static std::size_t CachedCount() { return _cached.size(); }

private:
    static void Check() {
        static_assert(std::is_base_of_v<eng::Component, T> && std::is_base_of_v<IObjectPool, T>,
                      "pooled components implement IObjectPool");
        static const bool registered = (detail::RegisterSingletonReset(&Reset), true);
        (void)registered;
    }
    static eng::RectTransform* EnsureRoot() {
        eng::RectTransform* r = _root.Get();
        if (r && detail::Usable(r->gameObject())) return r;
        eng::GameObject* holder = eng::GameObject::Create("ObjectPool_" + std::string(T::StaticTypeName()));
        r = eng::RectTransform::Ensure(*holder);
        _canvas = holder->AddComponent<eng::Canvas>();
        holder->AddComponent<eng::CanvasScaler>();
        detail::PlaceCanvasPoolHolder(*holder);
        _root = r;
        return r;
    }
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
        _canvas.Reset();
        _cached.clear();
    }

    static inline eng::Handle<eng::RectTransform> _root;
    static inline eng::Handle<eng::Canvas> _canvas;
    static inline std::deque<eng::Handle<T>> _cached;
};

}  // namespace game
