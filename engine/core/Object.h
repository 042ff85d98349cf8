#pragma once
// Base of everything that lives in the scene graph, and the weak handle that refers to it.
// A Handle is a (slot, generation) pair: it reads as empty as soon as the object is destroyed,
// which is how references between scene objects survive their targets.
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace eng {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::uint32_t SlotIndex() const { return slot_; }
    std::uint32_t Generation() const { return generation_; }
    // The class name used by pools, singletons and the page factory.
    virtual std::string_view TypeName() const { return "Object"; }

private:
    std::uint32_t slot_;
    std::uint32_t generation_;
};

namespace detail {
Object* ResolveSlot(std::uint32_t slot, std::uint32_t generation);
// Starts loading the slot's entry, for a resolve a little later (loops over many handles).
void PrefetchSlot(std::uint32_t slot);
std::size_t LiveObjectCount();
// Lets a module hear of the end of the objects it asked about, instead of polling their handles:
// the callback runs once per marked object, from its destructor, once its handles read as empty.
// One callback for the program; an object stays marked until it is destroyed.
using GoneCallback = void (*)(std::uint32_t slot, std::uint32_t generation);
void SetGoneCallback(GoneCallback callback);
void NotifyWhenGone(const Object& object);
}  // namespace detail

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* p) {  // NOLINT: implicit on purpose, handles are taken from live objects
        if (p) {
            slot_ = p->SlotIndex();
            generation_ = p->Generation();
        }
    }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
    Handle(const Handle<U>& other) : Handle(static_cast<T*>(other.Get())) {}

    T* Get() const {
        if (slot_ == kNone) return nullptr;
        return static_cast<T*>(detail::ResolveSlot(slot_, generation_));
    }
    // Asks for what Get() reads, so that a Get() a little later need not wait for memory.
    void Prefetch() const {
        if (slot_ != kNone) detail::PrefetchSlot(slot_);
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsEmpty() const { return Get() == nullptr; }
    void Reset() {
        slot_ = kNone;
        generation_ = 0;
    }

    // Checked downcast: empty when the object is gone or is not a U.
    template <class U>
    Handle<U> As() const {
        return Handle<U>(dynamic_cast<U*>(Get()));
    }

    // Same target, whether or not it is still alive.
    bool SameTarget(const Handle& o) const { return slot_ == o.slot_ && generation_ == o.generation_; }
    friend bool operator==(const Handle& a, const Handle& b) {
        T* pa = a.Get();
        T* pb = b.Get();
        return pa == pb;
    }
    friend bool operator==(const Handle& a, const T* b) { return a.Get() == b; }

private:
    static constexpr std::uint32_t kNone = 0xffffffffu;
    std::uint32_t slot_ = kNone;
    std::uint32_t generation_ = 0;
};

}  // namespace eng
