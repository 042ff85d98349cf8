#pragma once
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "engine/core/Object.h"

namespace eng {

class GameObject;
class Transform;
class Engine;
template <class T>
class Task;
using RoutineId = std::uint64_t;

// Declares the type's name once; pools, singletons, prefabs and the page factory key on it.
#define ENG_COMPONENT(T)                                 \
public:                                                  \
    static constexpr std::string_view StaticTypeName() { \
        return #T;                                       \
    }                                                    \
    std::string_view TypeName() const override {         \
        return StaticTypeName();                         \
    }

class Component : public Object {
public:
    Component();
    ~Component() override;
    std::string_view TypeName() const override { return "Component"; }

    GameObject* gameObject() const { return gameObject_; }
    // Kept beside the object pointer: asked for every frame by every mover, one load instead of two.
    Transform* transform() const { return transform_; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Lifecycle hooks, called by the engine on the main thread.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // Routines tied to this component: cancelled when it is destroyed or its object deactivated.
    RoutineId StartRoutine(Task<void> task);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    template <class T>
    T* GetComponent() const;

    bool updatePaused() const { return updatePaused_; }

protected:
    // Leaves this component's Update out of the frame (it keeps its place in the order) until
    // resumed: for the many components that are idle most of the time.
    void PauseUpdate(bool paused);

private:
    friend class GameObject;
    friend class Engine;
    friend class Scheduler;
    template <class T>
    friend void detail_SetComponentFlags(Component& c);

    enum Flags : std::uint8_t {
        kHasUpdate = 1,
        kHasLateUpdate = 2,
        kAwoken = 4,
        kStarted = 8,
        kEnabledCalled = 16,
        kDestroyPending = 32,
        kDestroyed = 64,
        kHasStart = 128,
    };
    GameObject* gameObject_ = nullptr;
    Transform* transform_ = nullptr;  // the object's, set with gameObject_
    bool enabled_ = true;
    std::uint8_t flags_ = 0;
    bool updatePaused_ = false;
    std::int32_t updateIndex_ = -1;
    std::int32_t lateIndex_ = -1;
    std::int32_t startIndex_ = -1;
    std::uint32_t routineCount_ = 0;
};

// Records at creation whether the concrete type overrides Update/LateUpdate, so that the frame
// loop only visits the components that do something.
template <class T>
void detail_SetComponentFlags(Component& c) {
    if constexpr (!std::is_same_v<decltype(&T::Update), decltype(&Component::Update)>)
        c.flags_ |= Component::kHasUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), decltype(&Component::LateUpdate)>)
        c.flags_ |= Component::kHasLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::Start), decltype(&Component::Start)>)
        c.flags_ |= Component::kHasStart;
}

}  // namespace eng
