#pragma once
// A list of callbacks a widget runs (a button's click, a slider's change). Listeners bound to a
// scene object are skipped once it is destroyed; removal by (object, method) or by the id that
// AddListener returned. A listener added or removed while the event runs takes effect next time.
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace eng {

using ListenerId = std::uint64_t;

template <class... Args>
class UIEvent {
public:
    ListenerId AddListener(std::function<void(Args...)> fn) {
        if (!fn) return 0;
        return Add(std::move(fn), nullptr, {});
    }

    template <class T>
    ListenerId AddListener(T* obj, void (T::*method)(Args...)) {
        if (!obj || !method) return 0;
        std::function<void(Args...)> fn;
        if constexpr (std::is_base_of_v<Object, T>) {
            Handle<T> h(obj);
            fn = [h, method](Args... a) {
                if (T* o = h.Get()) (o->*method)(a...);
            };
        } else {
            fn = [obj, method](Args... a) { (obj->*method)(a...); };
        }
        return Add(std::move(fn), obj, MethodKey(method));
    }

    bool RemoveListener(ListenerId id) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
            if (it->id == id) {
                listeners_.erase(it);
                return true;
            }
        return false;
    }

    // Removes every listener bound to this object and method.
    template <class T>
    bool RemoveListener(T* obj, void (T::*method)(Args...)) {
        const std::string key = MethodKey(method);
        const void* target = obj;
        const auto before = listeners_.size();
        std::erase_if(listeners_, [&](const Entry& e) { return e.target == target && e.method == key; });
        return listeners_.size() != before;
    }

    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }

    void Invoke(Args... args) {
        if (listeners_.empty()) return;
        const auto snapshot = listeners_;
        for (const Entry& e : snapshot) {
            try {
                e.fn(args...);
            } catch (const std::exception& ex) {
                Log::Error(std::string("[UI] event listener failed: ") + ex.what());
            }
        }
    }

private:
    struct Entry {
        ListenerId id;
        std::function<void(Args...)> fn;
        const void* target;
        std::string method;
    };
    template <class M>
    static std::string MethodKey(M method) {
        std::string key(sizeof(M), '\0');
        std::memcpy(key.data(), &method, sizeof(M));
        return key;
    }
    ListenerId Add(std::function<void(Args...)> fn, const void* target, std::string method) {
        const ListenerId id = ++nextId_;
        listeners_.push_back({id, std::move(fn), target, std::move(method)});
        return id;
    }

    std::vector<Entry> listeners_;
    ListenerId nextId_ = 0;
};

}  // namespace eng
