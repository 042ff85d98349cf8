#pragma once
// A reference to a battle unit seen through one of its interfaces. Units are scene components
// (held by handle, so the reference reads empty once the unit is destroyed) or detached records
// (held shared). Interfaces cross-cast: a caster reference can be asked for the same unit as a
// buff holder.
#include <cstddef>
#include <memory>

#include "engine/core/Object.h"
#include "game/battle/DetachedUnit.h"

namespace game {

template <class I>
class UnitRef {
public:
    UnitRef() = default;
    UnitRef(std::nullptr_t) {}        // NOLINT: reads like a null pointer
    UnitRef(I* unit) { Bind(unit); }  // NOLINT: taken from live units inside one frame
    template <class D>
    UnitRef(const std::shared_ptr<D>& detached) {  // NOLINT
        if (detached) Bind(detached.get());
    }

    I* Get() const {
        if (detached_) return dynamic_cast<I*>(detached_.get());
        if (eng::Object* o = object_.Get()) return dynamic_cast<I*>(o);
        return nullptr;
    }
    I* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() {
        object_.Reset();
        detached_.reset();
    }

    // The same unit through another of its interfaces; empty when it does not have that one.
    template <class J>
    UnitRef<J> As() const {
        return UnitRef<J>(dynamic_cast<J*>(Get()));
    }

    // Same unit, whatever interface the other reference uses.
    template <class J>
    bool SameUnit(const UnitRef<J>& other) const {
        const void* a = Identity();
        return a && a == other.Identity();
    }
    const void* Identity() const {
        I* p = Get();
        return p ? dynamic_cast<const void*>(p) : nullptr;
    }

private:
    template <class J>
    friend class UnitRef;
    void Bind(I* unit) {
        if (!unit) return;
        if (auto* o = dynamic_cast<eng::Object*>(unit)) {
            object_ = eng::Handle<eng::Object>(o);
        } else if (auto* d = dynamic_cast<DetachedUnit*>(unit)) {
            detached_ = d->weak_from_this().lock();
        }
        // Anything else cannot be referred to safely beyond this call and stays empty.
    }

    eng::Handle<eng::Object> object_;
    std::shared_ptr<DetachedUnit> detached_;
};

// Identity of a unit seen through any interface (most-derived address), null for none.
template <class I>
const void* UnitIdentity(const I* unit) {
    return unit ? dynamic_cast<const void*>(unit) : nullptr;
}

}  // namespace game
