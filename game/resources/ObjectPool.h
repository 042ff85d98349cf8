#pragma once
#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <type_traits>

#include "game/framework/Singleton.h"
#include "game/resources/IObjectPool.h"

namespace game {

// Per-type pool of plain objects, shared by every user of T. The pool hands out ownership and
// takes it back, so one object cannot sit in the pool twice.
template <class T>
class ObjectPool {
public:
    static std::unique_ptr<T> Spawn() {
        static_assert(std::is_base_of_v<IObjectPool, T>, "pooled types implement IObjectPool");
        static_assert(std::is_default_constructible_v<T>, "pooled types need a parameterless constructor");
        if (!_cached) {
            _cached.emplace();
            static const bool registered = (detail::RegisterSingletonReset(&Reset), true);
            (void)registered;
        }
        std::unique_ptr<T> value;
        if (_cached->empty()) {
            value = std::make_unique<T>();
        } else {
            value = std::move(_cached->front());
            _cached->pop_front();
        }
        value->OnSpawn();
        return value;
    }

    // Before the first Spawn of T the value is not kept.
    static void Despawn(std::unique_ptr<T> value) {
        if (_cached && value) _cached->push_back(std::move(value));
    }

    static void ClearPool() {
        if (_cached) _cached->clear();
    }

    static std::size_t CachedCount() { return _cached ? _cached->size() : 0; }

private:
    static void Reset() { _cached.reset(); }
    static inline std::optional<std::deque<std::unique_ptr<T>>> _cached;
};

}  // namespace game
