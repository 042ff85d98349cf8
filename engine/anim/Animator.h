#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/StateMachineBehaviour.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"

namespace eng {

class AnimatorController;

// Runs an AnimatorController on its object. States change when a trigger with a transition out
// of the current state is set (checked once per frame in the animation phase) or on Play(). A
// trigger stays set until a transition takes it, however many states that takes.
class Animator : public Component {
    ENG_COMPONENT(Animator)
public:
    // Address of the controller asset; set from prefabs, bound on first use. Read again by every
    // call below, not by the frame: change it on a running animator through SetController.
    std::string controller;

    static void Reflect(Fields<Animator>& f) { f.Add("controller", &Animator::controller); }

    Animator();
    ~Animator() override;

    // Binds a controller (by address, or an already loaded one) and starts afresh at its entry
    // state; the old behaviours are dropped without exit calls.
    bool SetController(const std::string& address);
    void SetController(std::shared_ptr<const AnimatorController> c);
    const AnimatorController* runtimeController();

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name);
    // Switches to the named state at once (exit and enter behaviours run now). Playing the state
    // that is already current does nothing.
    void Play(std::string_view state);

    // The current state's name; empty without a controller.
    const std::string& currentStateName();
    bool IsInState(std::string_view name) { return currentStateName() == name; }
    bool HasState(std::string_view name);
    float stateTime() const;

    // The first behaviour of type T on any state, for code that needs to reach it.
    template <class T>
    T* GetBehaviour() {
        EnsureBound();
        for (std::uint32_t i = 0; i < set_.count; ++i)
            if (auto* t = dynamic_cast<T*>(set_.list[i])) return t;
        return nullptr;
    }

    void OnEnable() override;
    void OnDisable() override;

    // Called by the animation system once per frame while the animator is awake.
    void Tick(float dt);

private:
    friend class AnimatorSystem;
    bool EnsureBound();
    void Bind(std::shared_ptr<const AnimatorController> c);
    void SwitchTo(int state);
    enum class Hook { Enter, Update, Exit };
    // Runs the hook on the first `count` behaviours of the state; false when a behaviour switched
    // the state meanwhile.
    bool RunHooks(int state, Hook hook, std::size_t count);
    // False when the next frame would only add to the state time: no state to enter, no update
    // hook in the current state and no trigger set that one of its transitions takes.
    bool NeedsTick() const;
    // Back into the system's tick list (with the state time caught up) after a sleep.
    void Wake();

    struct StateSlot {
        std::uint32_t first = 0;  // into the list
        std::uint32_t count = 0;
        // Bit i: behaviour i has per-frame work in this state (behaviours past 63 always run).
        std::uint64_t updates = 0;
    };
    // Every state's behaviour instances, made in one heap block with their slots and list (a
    // type registered with a bare factory gets a block of its own).
    struct BehaviourSet {
        BehaviourSet() = default;
        BehaviourSet(BehaviourSet&& o) noexcept;
        BehaviourSet& operator=(BehaviourSet&& o) noexcept;
        ~BehaviourSet();
        void Reset();

        StateSlot* slots = nullptr;  // per state of the controller
        StateMachineBehaviour** list = nullptr;
        std::uint32_t count = 0;
        std::byte* block = nullptr;
        std::size_t blockBytes = 0;
    };
    static BehaviourSet MakeBehaviours(const AnimatorController& c);

    std::shared_ptr<const AnimatorController> controller_;
    std::string boundAddress_;
    bool bindFailed_ = false;
    bool asleep_ = false;
    BehaviourSet set_;
    std::vector<unsigned char> triggers_;  // per trigger
    int current_ = -1;
    int entered_ = -1;              // the state whose enter hooks have run
    std::size_t enteredCount_ = 0;  // how many of its behaviours were entered
    unsigned switchSerial_ = 0;
    float stateTime_ = 0.f;
    double sleptAt_ = 0.0;           // the system's clock when the state time stopped counting
    std::int32_t systemIndex_ = -1;  // in the system's awake list
    bool inSystem_ = false;
    // A behaviour may rebind the animator from inside its hook: what it and its caller still use
    // is kept here until the outermost hook returns.
    int hookDepth_ = 0;
    struct Retired {
        std::shared_ptr<const AnimatorController> controller;
        BehaviourSet behaviours;
    };
    std::vector<Retired> retired_;
};

// Ticks the enabled Animators in FramePhase::Animation. One that has nothing to do but count its
// state time sleeps out of the list (most tourists stand, sit or lie) until a call wakes it.
class AnimatorSystem : public EngineSystem {
public:
    explicit AnimatorSystem(Engine& engine);
    void Tick(FramePhase phase) override;
    void Add(Animator* a);
    void Remove(Animator* a);
    std::size_t count() const { return live_; }
    std::size_t awakeCount() const { return awake_; }
    // Game seconds the animation phase has counted; state times of sleepers are read from it.
    double clock() const { return clock_; }

private:
    friend class Animator;
    void Wake(Animator* a);
    void Drop(Animator* a);

    std::vector<Animator*> animators_;  // awake ones; nullptr where one left
    std::size_t live_ = 0;
    std::size_t awake_ = 0;
    double clock_ = 0.0;
    bool dirty_ = false;
};

}  // namespace eng
