#pragma once
// Shared variables of a behaviour tree: named, typed values held by the tree. A task field of type
// SharedField<T> refers either to one of them (bound by name in the tree asset) or to a private
// value of its own; writing through the field writes whichever it refers to.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace eng {

class JsonRef;

enum class VarType : std::uint8_t { Object, Transform, Float };
std::string_view VarTypeName(VarType t);

using ObjectRef = Handle<GameObject>;
using TransformRef = Handle<Transform>;

template <class T>
struct VarTypeOf;
template <>
struct VarTypeOf<ObjectRef> {
    static constexpr VarType value = VarType::Object;
};
template <>
struct VarTypeOf<TransformRef> {
    static constexpr VarType value = VarType::Transform;
};
template <>
struct VarTypeOf<float> {
    static constexpr VarType value = VarType::Float;
};

// A tree holds its variables side by side in the block of its nodes, so they are small, plain
// values: the name stays in the tree's asset (the tree finds it by the variable's place).
class VariableBase {
public:
    explicit VariableBase(VarType type) : type_(type) {}
    VarType type() const { return type_; }

private:
    VarType type_;
};

template <class T>
class Variable : public VariableBase {
public:
    explicit Variable(T initial = T{}) : VariableBase(VarTypeOf<T>::value), value(std::move(initial)) {}
    T value;
};

template <class T>
class SharedField {
public:
    SharedField() = default;
    explicit SharedField(T initial) : own_(std::move(initial)) {}
    SharedField(const SharedField&) = delete;
    SharedField& operator=(const SharedField&) = delete;

    const T& Value() const {
        const Variable<T>* v = var();
        return v ? v->value : own_;
    }
    // Writes the tree's variable when bound, else the private value.
    void SetValue(const T& v) {
        Variable<T>* x = var();
        (x ? x->value : own_) = v;
    }
    // Bound to a variable of the tree.
    bool IsShared() const { return varOffset_ != 0; }
    // Replaces the field by a private variable holding v: the tree's variable is left as it is and
    // only this task sees the value from now on.
    void SetPrivateValue(const T& v) {
        varOffset_ = 0;
        own_ = v;
    }

    VarType type() const { return VarTypeOf<T>::value; }
    // `v` has this field's type (the asset was checked when it was loaded) and lives in the
    // same block as the field; false (and unbound) when it is too far away for that.
    bool BindTo(VariableBase* v) {
        const auto d = static_cast<std::intptr_t>(reinterpret_cast<std::uintptr_t>(v)) -
                       static_cast<std::intptr_t>(reinterpret_cast<std::uintptr_t>(this));
        const bool fits = v && d >= INT32_MIN && d <= INT32_MAX;
        varOffset_ = fits ? static_cast<std::int32_t>(d) : 0;
        return fits;
    }
    // A literal value in the tree asset; only float fields take one.
    bool SetLiteral(const JsonRef& v);

private:
    // Every task has its fields once per object that runs the tree: the variable is kept as a
    // distance from the field (both are in the tree's block, which never moves) instead of a
    // pointer. 0: not bound.
    Variable<T>* var() const {
        if (!varOffset_) return nullptr;
        return reinterpret_cast<Variable<T>*>(
            reinterpret_cast<std::uintptr_t>(this) +
            static_cast<std::uintptr_t>(static_cast<std::intptr_t>(varOffset_)));
    }
    T own_{};
    std::int32_t varOffset_ = 0;
};

using SharedObject = SharedField<ObjectRef>;
using SharedTransform = SharedField<TransformRef>;
using SharedFloat = SharedField<float>;

namespace detail {
bool ReadFloatLiteral(const JsonRef& v, float& out);
}

template <class T>
bool SharedField<T>::SetLiteral(const JsonRef& v) {
    if constexpr (std::is_same_v<T, float>) {
        float f = 0.f;
        if (!detail::ReadFloatLiteral(v, f)) return false;
        SetPrivateValue(f);
        return true;
    } else {
        (void)v;
        return false;
    }
}

}  // namespace eng
