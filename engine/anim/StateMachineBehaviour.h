#pragma once
// Code attached to a state of an animator controller. Controller assets name behaviours by their
// registered type name; each Animator makes its own instances, which live as long as it keeps
// that controller (so a behaviour may keep state across entries of its state).
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/NameRegistry.h"

namespace eng {

class Animator;

struct AnimatorStateInfo {
    const std::string& name;
    int index;
    float time;  // seconds spent in the state so far (game time)
};

class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    virtual std::string_view TypeName() const = 0;

    // Called in the animation phase of the frame: when the state is entered, in every frame in
    // which it is current (the entry frame included) and when it is left.
    virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
    virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
    virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
    // False when OnStateUpdate does nothing in the named state: the animator then does not call
    // it there, which is what keeps thousands of idle animators cheap. A type that does not
    // override OnStateUpdate is never called for it.
    virtual bool UpdatesIn(std::string_view /*state*/) const { return true; }
};

// Put at the top of a behaviour class: its registered name is the class name.
#define ENG_STATE_BEHAVIOUR(T)                           \
public:                                                  \
    static constexpr std::string_view StaticTypeName() { \
        return #T;                                       \
    }                                                    \
    std::string_view TypeName() const override {         \
        return StaticTypeName();                         \
    }

class StateBehaviourRegistry {
public:
    using Factory = std::function<std::unique_ptr<StateMachineBehaviour>()>;
    struct Type {
        Factory make;
        bool updates = true;  // the type has an OnStateUpdate of its own
        // Set for types registered with RegisterStateBehaviour: an animator then builds them
        // in its own block instead of one heap block each.
        std::size_t size = 0;
        std::size_t align = 0;
        StateMachineBehaviour* (*place)(void* at) = nullptr;
    };
    static StateBehaviourRegistry& Get();
    void Add(std::string name, Factory factory, std::string_view origin = "?", bool updates = true);
    void Add(std::string name, Type type, std::string_view origin);
    bool Has(std::string_view name) const;
    const Type* Find(std::string_view name) const;
    // nullptr for an unknown name.
    std::unique_ptr<StateMachineBehaviour> Create(std::string_view name) const;

private:
    NameRegistry<Type> types_{"state behaviour"};
};

template <class T>
bool RegisterStateBehaviour(std::string_view origin = "?") {
    StateBehaviourRegistry::Type type;
    type.make = [] { return std::make_unique<T>(); };
    type.updates =
        !std::is_same_v<decltype(&T::OnStateUpdate), decltype(&StateMachineBehaviour::OnStateUpdate)>;
    type.size = sizeof(T);
    type.align = alignof(T);
    type.place = [](void* at) -> StateMachineBehaviour* { return new (at) T(); };
    StateBehaviourRegistry::Get().Add(std::string(T::StaticTypeName()), std::move(type), origin);
    return true;
}

#define ENG_SB_CONCAT_INNER(a, b) a##b
#define ENG_SB_CONCAT(a, b) ENG_SB_CONCAT_INNER(a, b)
// Put in the behaviour's .cpp so controller assets can name it.
#define ENG_REGISTER_STATE_BEHAVIOUR(T)                                              \
    [[maybe_unused]] static const bool ENG_SB_CONCAT(eng_sb_registered_, __LINE__) = \
        ::eng::RegisterStateBehaviour<T>(ENG_REGISTRATION_ORIGIN)

}  // namespace eng
