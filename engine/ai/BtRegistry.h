#pragma once
// Node types of behaviour trees by name, with the fields a tree asset may set on them. A task
// class writes ENG_BT_TASK(ClassName) at its top, may declare
//   static void Reflect(eng::BtFields<T>& f) { f.Add("target", &T::target).Add("speed", &T::speed); }
// and its .cpp says ENG_REGISTER_BT_TASK(ClassName);
#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/ai/BtNode.h"
#include "engine/ai/SharedVariable.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/NameRegistry.h"

namespace eng {

struct BtFieldDesc {
    std::string name;
    bool shared = false;  // a SharedField: bound to a tree variable or given a literal
    VarType varType = VarType::Float;
    // Shared fields: bind to a variable of the field's type, or take a literal.
    std::function<void(BtNode&, VariableBase*)> bind;
    std::function<bool(BtNode&, const JsonRef&)> setLiteral;
    std::function<bool(BtNode&, const JsonRef&)> set;  // plain fields
};

enum class BtNodeKind : std::uint8_t { Leaf, Composite, Decorator };

struct BtNodeType {
    std::string name;
    BtNodeKind kind = BtNodeKind::Leaf;
    std::function<std::unique_ptr<BtNode>()> create;
    // Trees put all their nodes in one block: the size and a constructor in place.
    std::size_t size = 0;
    std::size_t align = 0;
    BtNode* (*construct)(void* at) = nullptr;
    std::size_t scratchPerChild = 0;  // composites: T::kScratchPerChild bytes per child
    std::vector<BtFieldDesc> fields;
    const BtFieldDesc* FindField(std::string_view n) const;
};

template <class T>
class BtFields {
public:
    explicit BtFields(std::vector<BtFieldDesc>& out) : out_(out) {}

    template <class V>
    BtFields& Add(const char* name, SharedField<V> T::*member) {
        BtFieldDesc d;
        d.name = name;
        d.shared = true;
        d.varType = VarTypeOf<V>::value;
        d.bind = [member](BtNode& n, VariableBase* v) { (static_cast<T&>(n).*member).BindTo(v); };
        d.setLiteral = [member](BtNode& n, const JsonRef& v) {
            return (static_cast<T&>(n).*member).SetLiteral(v);
        };
        out_.push_back(std::move(d));
        return *this;
    }
    template <class M>
    BtFields& Add(const char* name, M T::*member) {
        BtFieldDesc d;
        d.name = name;
        d.set = [member](BtNode& n, const JsonRef& v) {
            PrefabContext ctx("behaviour tree");
            return ReadField(v, static_cast<T&>(n).*member, ctx);
        };
        out_.push_back(std::move(d));
        return *this;
    }
    template <class B>
    BtFields& Base() {
        BtFields<B> b(out_);
        B::Reflect(b);
        return *this;
    }

private:
    std::vector<BtFieldDesc>& out_;
};

class BtRegistry {
public:
    static BtRegistry& Get();
    void Add(BtNodeType type, std::string_view origin = "?");
    const BtNodeType* Find(std::string_view name) const;

private:
    NameRegistry<BtNodeType> types_{"behaviour-tree node"};  // stable addresses: assets point at them
};

template <class T>
bool RegisterBtNode(std::string_view origin = "?") {
    static_assert(std::is_base_of_v<BtNode, T>);
    BtNodeType t;
    t.name = std::string(T::StaticTypeName());
    if constexpr (std::is_base_of_v<BtDecorator, T>)
        t.kind = BtNodeKind::Decorator;
    else if constexpr (std::is_base_of_v<BtComposite, T>)
        t.kind = BtNodeKind::Composite;
    else
        t.kind = BtNodeKind::Leaf;
    t.create = [] { return std::unique_ptr<BtNode>(std::make_unique<T>()); };
    static_assert(alignof(T) <= alignof(std::max_align_t), "tree nodes live in max_align_t blocks");
    t.size = sizeof(T);
    t.align = alignof(T);
    t.construct = [](void* at) -> BtNode* { return new (at) T(); };
    if constexpr (requires { T::kScratchPerChild; }) {
        static_assert(std::is_base_of_v<BtComposite, T> && alignof(std::max_align_t) >= alignof(void*));
        t.scratchPerChild = T::kScratchPerChild;
    }
    BtFields<T> f(t.fields);
    if constexpr (requires(BtFields<T> & x) { T::Reflect(x); }) T::Reflect(f);
    BtRegistry::Get().Add(std::move(t), origin);
    return true;
}

// Put at the top of a node class: its registered name is the class name.
#define ENG_BT_TASK(T)                                   \
public:                                                  \
    static constexpr std::string_view StaticTypeName() { \
        return #T;                                       \
    }                                                    \
    std::string_view TypeName() const override {         \
        return StaticTypeName();                         \
    }

// The same with a registered name that differs from the class name.
#define ENG_BT_TASK_NAMED(NAME)                          \
public:                                                  \
    static constexpr std::string_view StaticTypeName() { \
        return NAME;                                     \
    }                                                    \
    std::string_view TypeName() const override {         \
        return StaticTypeName();                         \
    }

#define ENG_BT_CONCAT_INNER(a, b) a##b
#define ENG_BT_CONCAT(a, b) ENG_BT_CONCAT_INNER(a, b)
// Put in the task's .cpp: tree assets can then name it.
#define ENG_REGISTER_BT_TASK(T)                                                      \
    [[maybe_unused]] static const bool ENG_BT_CONCAT(eng_bt_registered_, __LINE__) = \
        ::eng::RegisterBtNode<T>(ENG_REGISTRATION_ORIGIN)

}  // namespace eng
