#pragma once
#include <cstddef>
#include <cstdint>
#include <exception>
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
//
// Line-aligned so that what a frame of an awake animator reads (see the hot fields below) is one
// cache line: with thousands of them spread over the heap, each line is a miss.
class alignas(64) Animator : public Component {
    ENG_COMPONENT(Animator)
public:
    // (The `controller` address field is declared after the hot fields, below.)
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

    // The transform the update hooks move in every frame (the part a behaviour bobs): the
    // animation phase starts loading its local position a few animators ahead so that the hook
    // does not wait for it. Only a hint; an empty or dead handle costs nothing.
    void SetUpdateTarget(Handle<Transform> target);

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
    void RunSoleUpdate();
    void HookFailed(Hook hook, const StateMachineBehaviour& b, const std::exception& e);
    void LeaveHook();
    // False when the next frame would only add to the state time: no state to enter, no update
    // hook in the current state and no trigger set that one of its transitions takes.
    bool NeedsTick();
    // Works out sole_ and updateKind_ for the entered state, when that changed since last time.
    void RefreshUpdates();
    bool TriggerSet(int t) const;
    void SetTriggerFlag(int t, bool on);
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

    enum UpdateKind : std::uint8_t {
        kNoUpdates,    // the entered state has no update hook
        kSoleUpdate,   // exactly one, sole_
        kManyUpdates,  // the general path through RunHooks
    };

    // The system's clock when the state time stopped counting (in the base's line, which has room).
    double sleptAt_ = 0.0;
    // Hot: all an awake animator's frame reads from it when it has at most one update hook and no
    // trigger of its state is set, together in a cache line of their own (62 bytes).
    alignas(64) const AnimatorController* ctl_ = nullptr;  // controller_.get()
    StateMachineBehaviour* sole_ = nullptr;
    std::uint64_t triggerBits_ = 0;  // triggers 0..63; the rest in triggersHigh_
    float stateTime_ = 0.f;
    int current_ = -1;
    int entered_ = -1;                // the state whose enter hooks have run
    std::uint32_t enteredCount_ = 0;  // how many of its behaviours were entered
    std::uint32_t switchSerial_ = 0;
    // The switch serial and entered count sole_ and updateKind_ were worked out for.
    std::uint32_t updatesSerial_ = ~std::uint32_t{0};
    std::uint32_t updatesCount_ = 0;
    std::int32_t systemIndex_ = -1;  // in the system's awake list
    // A behaviour may rebind the animator from inside its hook: what it and its caller still use
    // is kept in retired_ until the outermost hook returns.
    std::uint16_t hookDepth_ = 0;
    UpdateKind updateKind_ = kNoUpdates;
    bool asleep_ = false;
    bool inSystem_ = false;
    bool hasRetired_ = false;

public:
    // Address of the controller asset; set from prefabs, bound on first use. Read again by every
    // call above, not by the frame: change it on a running animator through SetController.
    std::string controller;

private:
    // Cold.
    std::shared_ptr<const AnimatorController> controller_;
    std::string boundAddress_;
    bool bindFailed_ = false;
    BehaviourSet set_;
    std::vector<unsigned char> triggersHigh_;  // triggers past 63, when a controller has them
    Handle<Transform> updateTarget_;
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

    // Awake ones with their update targets, in the order they woke (animator nullptr where one
    // left): the pass reads ahead in it to ask for their memory early.
    struct Entry {
        Animator* animator;
        Handle<Transform> target;
    };
    std::vector<Entry> entries_;
    std::size_t live_ = 0;
    std::size_t awake_ = 0;
    double clock_ = 0.0;
    bool dirty_ = false;
};

}  // namespace eng
