#pragma once
// The process-wide publish/subscribe bus. Main thread only, no locks. Delivery is synchronous, in
// registration order, over the handler list of the moment the dispatch began.
#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"
#include "game/framework/CoreEvent.h"

namespace game {

class EventMgr {
public:
    // A handler bound to an object and a method; two are equal when both are the same, so a new
    // record made from the same pair removes the registration.
    template <class T>
    class CoreEventDelegate {
    public:
        template <class C>
        CoreEventDelegate(C* obj, void (C::*method)(const CoreEvent<T>&)) : obj_(obj), cls_(typeid(C)) {
            static_assert(sizeof(method) <= sizeof(MethodKey), "method pointer too large");
            std::memcpy(method_.data(), &method, sizeof(method));
            if constexpr (std::is_base_of_v<eng::Object, C>) {
                // Scene objects may be destroyed while registered: such a handler is skipped.
                eng::Handle<C> h(obj);
                fn_ = [h, method](const CoreEvent<T>& e) {
                    if (C* o = h.Get()) (o->*method)(e);
                };
            } else {
                fn_ = [obj, method](const CoreEvent<T>& e) { (obj->*method)(e); };
            }
        }
        // A free handler; `key` is its identity for removal.
        CoreEventDelegate(const void* key, std::function<void(const CoreEvent<T>&)> fn)
            : obj_(key), cls_(typeid(void)), fn_(std::move(fn)) {}

        void operator()(const CoreEvent<T>& e) const { fn_(e); }
        bool operator==(const CoreEventDelegate& o) const {
            return obj_ == o.obj_ && cls_ == o.cls_ && method_ == o.method_;
        }

    private:
        using MethodKey = std::array<unsigned char, 2 * sizeof(void*)>;
        const void* obj_;
        std::type_index cls_;
        MethodKey method_{};
        std::function<void(const CoreEvent<T>&)> fn_;
    };

    template <class T>
    static void AddEventListener(int type, CoreEventDelegate<T> listener) {
        auto& map = Delegates();
        auto it = map.find(type);
        if (it == map.end()) {
            auto list = std::make_unique<List<T>>();
            list->handlers.push_back(std::move(listener));
            map.emplace(type, std::move(list));
            return;
        }
        auto* list = dynamic_cast<List<T>*>(it->second.get());
        if (!list) {
            RefuseMismatch(type, it->second->payload, typeid(T));
            return;
        }
        list->handlers.push_back(std::move(listener));
    }

    template <class T>
    static void RemoveEventListener(int type, const CoreEventDelegate<T>& listener) {
        auto& map = Delegates();
        auto it = map.find(type);
        if (it == map.end()) return;
        auto* list = dynamic_cast<List<T>*>(it->second.get());
        if (!list) return;
        auto& h = list->handlers;
        for (auto r = h.rbegin(); r != h.rend(); ++r) {
            if (*r == listener) {
                h.erase(std::next(r).base());
                break;
            }
        }
        if (h.empty()) map.erase(it);
    }

    template <class T>
    static void DispatchEvent(const CoreEvent<T>& e) {
        auto& map = Delegates();
        auto it = map.find(e.EventType());
        if (it == map.end()) return;
        auto* list = dynamic_cast<List<T>*>(it->second.get());
        if (!list) return;
        // The list of the moment: changes made by handlers apply from the next dispatch.
        const std::vector<CoreEventDelegate<T>> snapshot = list->handlers;
        for (const auto& h : snapshot) h(e);
    }

    template <class T>
    static void DispatchEvent(const CoreEvent<T>* e) {
        if (!e) throw std::invalid_argument("e");
        DispatchEvent(*e);
    }

    static bool HasListeners(int type);
    static int ListenerCount(int type);
    // Forgets every registration (tests start from an empty bus).
    static void Clear();

private:
    struct ListBase {
        explicit ListBase(std::type_index t) : payload(t) {}
        virtual ~ListBase() = default;
        virtual int Count() const = 0;
        std::type_index payload;
    };
    template <class T>
    struct List : ListBase {
        List() : ListBase(typeid(T)) {}
        int Count() const override { return static_cast<int>(handlers.size()); }
        std::vector<CoreEventDelegate<T>> handlers;
    };
    static std::map<int, std::unique_ptr<ListBase>>& Delegates();
    static void RefuseMismatch(int type, std::type_index have, std::type_index offered);
};

}  // namespace game
