/*
 * Runs a state machine per animator: triggers pick transitions, and behaviours attached to states
 * get enter, update and exit hooks. A controller is bound on demand, which builds one set of
 * behaviours for this animator; its entry state is entered on the next tick. Hooks may switch
 * state or rebind from inside themselves, so a serial number that changes with each switch tells
 * running loops to stop, and replaced data is kept until the outermost hook returns. The system
 * ticks only animators that have work; the others sleep, and their state time is worked out from
 * the system's clock when asked for or on waking.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <bit>
#include <exception>
#include <new>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/assets/AssetLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace eng {

ENG_REGISTER_COMPONENT(Animator);

namespace {
// Names are returned by reference, so the answer for "no state" needs an object that outlives the
// call.
const std::string kNoState;

std::string Who(const Animator& a) {
    return a.gameObject() ? a.gameObject()->name() : std::string("(detached)");
}
}  // namespace

Animator::Animator() = default;
Animator::~Animator() = default;

// Clearing the bound address makes EnsureBound load a non-empty address again even if it is the
// same as before, and clearing the failure flag gives an address that failed earlier another try.
bool Animator::SetController(const std::string& address) {
    controller = address;
    bindFailed_ = false;
    boundAddress_.clear();
    controller_.reset();
    return EnsureBound();
}

// Recording the controller's own address as the bound one keeps EnsureBound from loading it again
// through the asset loader. Null leaves the animator without a controller.
void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
    controller = c ? c->address : std::string();
    boundAddress_ = controller;
    bindFailed_ = false;
    Bind(std::move(c));
}

const AnimatorController* Animator::runtimeController() {
    EnsureBound();
    return controller_.get();
}

// Loads and binds lazily, so nearly every public call starts here. A failed address is remembered
// and is not loaded or logged again until the address changes or SetController is called. An empty
// address loads nothing and leaves whatever is bound in place.
bool Animator::EnsureBound() {
    if (ctl_ && boundAddress_ == controller) return true;
    if (controller.empty()) return static_cast<bool>(controller_);
    if (bindFailed_ && boundAddress_ == controller) return false;
    boundAddress_ = controller;
    if (!Engine::Exists()) return false;
    std::string error;
    auto asset = Engine::Get().assets().LoadNow(controller, error);
    auto c = std::dynamic_pointer_cast<const AnimatorController>(asset);
    if (!c) {
        bindFailed_ = true;
        Log::Error("[Animator] " + Who(*this) + ": controller \"" + controller + "\" cannot be used: " +
                   (error.empty() ? std::string("not an animator controller") : error));
        Bind(nullptr);
        return false;
    }
    Bind(std::move(c));
    return true;
}

// The set owns its block through raw pointers, so the source has to be emptied or both destructors
// would destroy the same behaviours.
Animator::BehaviourSet::BehaviourSet(BehaviourSet&& o) noexcept
    : slots(o.slots), list(o.list), count(o.count), block(o.block), blockBytes(o.blockBytes) {
    o.slots = nullptr;
    o.list = nullptr;
    o.count = 0;
    o.block = nullptr;
    o.blockBytes = 0;
}

Animator::BehaviourSet& Animator::BehaviourSet::operator=(BehaviourSet&& o) noexcept {
    if (this == &o) return *this;
    // Reset leaves all members null or zero, so the swaps below hand exactly that empty state to
    // the source.
    Reset();
    std::swap(slots, o.slots);
    std::swap(list, o.list);
    std::swap(count, o.count);
    std::swap(block, o.block);
    std::swap(blockBytes, o.blockBytes);
    return *this;
}

Animator::BehaviourSet::~BehaviourSet() {
    Reset();
}

namespace {
// Alignment of a behaviour block. Allocation and release must both use it, as aligned delete needs
// the alignment given to new.
constexpr std::size_t kLine = 64;
}

// Behaviours built inside the block get only their destructor called, while those made on the heap
// are deleted. The list of pointers itself lies in the block, so the block is freed last. Calling
// this on an empty set does nothing.
void Animator::BehaviourSet::Reset() {
    for (std::uint32_t i = 0; i < count; ++i) {
        StateMachineBehaviour* b = list[i];
        const auto* at = reinterpret_cast<const std::byte*>(b);
        if (at >= block && at < block + blockBytes)
            b->~StateMachineBehaviour();
        else
            delete b;
    }
    if (block) ::operator delete (block, std::align_val_t{kLine});
    slots = nullptr;
    list = nullptr;
    count = 0;
    block = nullptr;
    blockBytes = 0;
}

// Lays out one allocation as behaviours, then a slot per state, then the pointer list. The first
// pass measures and the second constructs; both must visit the same types in the same order and
// use the same place function, or objects would run into the slots. Names not in the registry are
// skipped in both.
Animator::BehaviourSet Animator::MakeBehaviours(const AnimatorController& c) {
    const auto& states = c.states();
    const auto& registry = StateBehaviourRegistry::Get();
    auto alignUp = [](std::size_t n, std::size_t a) { return (n + a - 1) / a * a; };
    auto inBlock = [](const StateBehaviourRegistry::Type* t) {
        return t->place && t->align <= alignof(std::max_align_t);
    };
    // Behaviours first in the line-aligned block, none that fits a line split over two: the
    // update hook then costs one line.
    auto place = [&](std::size_t at, const StateBehaviourRegistry::Type* t) {
        // For example, with size 32 and alignment 8, offset 40 would end at 72 and cross the line
        // at 64, so the object moves to 64. Objects larger than a line are only aligned.
        at = alignUp(at, t->align);
        if (t->size <= kLine && at % kLine + t->size > kLine) at = alignUp(at, kLine);
        return at;
    };
    std::size_t total = 0;
    std::size_t bytes = 0;
    for (const auto& st : states)
        for (const auto& name : st.behaviours)
            if (const auto* t = registry.Find(name)) {
                // Counts registered types even if they end up giving no object, so the list may
                // have spare room at its end but is never too short.
                ++total;
                if (inBlock(t)) bytes = place(bytes, t) + t->size;
            }
    const std::size_t slotsAt = alignUp(bytes, alignof(StateSlot));
    const std::size_t listAt = slotsAt + states.size() * sizeof(StateSlot);
    BehaviourSet set;
    set.blockBytes = std::max<std::size_t>(listAt + total * sizeof(StateMachineBehaviour*), 1);
    set.block = static_cast<std::byte*>(::operator new (set.blockBytes, std::align_val_t{kLine}));
    set.slots = new (set.block + slotsAt) StateSlot[states.size()];
    set.list = reinterpret_cast<StateMachineBehaviour**>(set.block + listAt);
    std::size_t at = 0;
    for (std::size_t i = 0; i < states.size(); ++i) {
        StateSlot& slot = set.slots[i];
        // Behaviours of one state are contiguous in the list, so a slot needs just a start and a
        // count.
        slot.first = set.count;
        for (const auto& name : states[i].behaviours) {
            const auto* t = registry.Find(name);
            if (!t) continue;
            StateMachineBehaviour* b = nullptr;
            if (inBlock(t)) {
                at = place(at, t);
                b = t->place(set.block + at);
                at += t->size;
            } else if (t->make) {
                b = t->make().release();
            }
            if (!b) continue;
            // The count grows only once the object exists: if a later constructor throws, the
            // set's destructor destroys just those already made.
            set.list[set.count++] = b;
            const std::uint32_t k = slot.count++;
            // Bit k says that the state's k-th behaviour wants updates; k = 2 sets the value 4.
            // The mask has no bit for k = 64 and up, so such a state gets all bits set and every
            // one of its behaviours is updated.
            if (k >= 64 || (t->updates && b->UpdatesIn(states[i].name)))
                slot.updates |= k >= 64 ? ~std::uint64_t{0} : std::uint64_t{1} << k;
        }
    }
    return set;
}

// Replaces the controller and starts afresh: triggers that were set are lost, and no exit hooks
// run for the state that was active. With a hook on the stack the old controller and behaviours
// move to the retired list, because that hook's object and the state data it was given are still
// in use.
void Animator::Bind(std::shared_ptr<const AnimatorController> c) {
    ++switchSerial_;  // hooks of the old controller that are still running stop here
    if (hookDepth_ > 0) {
        retired_.push_back({std::move(controller_), std::move(set_)});
        hasRetired_ = true;
    }
    controller_ = std::move(c);
    ctl_ = controller_.get();
    set_.Reset();
    sole_ = nullptr;
    updateKind_ = kNoUpdates;
    updatesSerial_ = ~std::uint32_t{0};
    triggerBits_ = 0;
    triggersHigh_.clear();
    current_ = entered_ = -1;
    enteredCount_ = 0;
    stateTime_ = 0.f;
    Wake();
    if (!controller_) return;
    set_ = MakeBehaviours(*controller_);
    const std::size_t triggers = controller_->triggers().size();
    // The first 64 triggers live in one word and the rest get a byte-like flag each: 70 triggers
    // need 6 entries here.
    if (triggers > 64) triggersHigh_.assign(triggers - 64, 0);
    // Only the current state is set; entered_ stays -1, which makes the next Tick run the enter
    // hooks.
    current_ = controller_->entryState();
}

// Expects a valid trigger index. Index 66, for example, is found at place 2 of the overflow list.
bool Animator::TriggerSet(int t) const {
    if (t < 64) return (triggerBits_ >> t) & 1u;
    return triggersHigh_[static_cast<std::size_t>(t - 64)] != 0;
}

void Animator::SetTriggerFlag(int t, bool on) {
    if (t < 64) {
        const std::uint64_t bit = std::uint64_t{1} << t;
        triggerBits_ = on ? (triggerBits_ | bit) : (triggerBits_ & ~bit);
    } else {
        triggersHigh_[static_cast<std::size_t>(t - 64)] = on ? 1 : 0;
    }
}

// The trigger stays set until a transition uses it, it is reset, or the controller is replaced. If
// the current state has no transition for it, the woken animator ticks and may go back to sleep,
// with the trigger kept for a later state.
void Animator::SetTrigger(std::string_view name) {
    if (!EnsureBound()) {
        Log::Warning("[Animator] " + Who(*this) + ": trigger \"" + std::string(name) +
                     "\" set without a controller");
        return;
    }
    const int t = controller_->FindTrigger(name);
    if (t < 0) {
        Log::Warning("[Animator] " + Who(*this) + ": controller \"" + controller_->address +
                     "\" has no trigger \"" + std::string(name) + "\"");
        return;
    }
    SetTriggerFlag(t, true);
    Wake();
}

void Animator::ResetTrigger(std::string_view name) {
    if (!EnsureBound()) return;
    const int t = controller_->FindTrigger(name);
    if (t >= 0) SetTriggerFlag(t, false);
}

bool Animator::IsTriggerSet(std::string_view name) {
    if (!EnsureBound()) return false;
    const int t = controller_->FindTrigger(name);
    return t >= 0 && TriggerSet(t);
}

// Switches at once, running exit and enter hooks inside this call. Asking for the state that is
// already current does nothing, so it does not restart that state.
void Animator::Play(std::string_view state) {
    if (!EnsureBound()) {
        Log::Warning("[Animator] " + Who(*this) + ": Play(\"" + std::string(state) +
                     "\") without a controller");
        return;
    }
    const int s = controller_->FindState(state);
    if (s < 0) {
        Log::Warning("[Animator] " + Who(*this) + ": controller \"" + controller_->address +
                     "\" has no state \"" + std::string(state) + "\"");
        return;
    }
    if (s == current_) return;
    // Must come before the switch: waking adds the time slept to the state time, which belongs to
    // the state being left and which its exit hooks should see.
    Wake();
    SwitchTo(s);
}

const std::string& Animator::currentStateName() {
    if (!EnsureBound() || current_ < 0) return kNoState;
    return controller_->states()[static_cast<std::size_t>(current_)].name;
}

bool Animator::HasState(std::string_view name) {
    return EnsureBound() && controller_->FindState(name) >= 0;
}

// The system keeps a copy of the target beside each awake animator for prefetching. A sleeping one
// has no entry, and gets the new target when it is woken.
void Animator::SetUpdateTarget(Handle<Transform> target) {
    updateTarget_ = target;
    if (systemIndex_ < 0 || !Engine::Exists()) return;
    if (auto* s = Engine::Get().FindSystem<AnimatorSystem>())
        s->entries_[static_cast<std::size_t>(systemIndex_)].target = target;
}

void Animator::HookFailed(Hook hook, const StateMachineBehaviour& b, const std::exception& e) {
    // Indexed by the numeric value of Hook, so the order here has to follow the enum.
    static const char* const names[] = {"OnStateEnter", "OnStateUpdate", "OnStateExit"};
    Log::Error(std::string(names[static_cast<int>(hook)]) + " failed on " + std::string(b.TypeName()) + ": " +
               e.what());
}

// Frees retired controllers and behaviours only when the outermost hook has returned, since hooks
// can nest through Play.
void Animator::LeaveHook() {
    if (--hookDepth_ == 0 && hasRetired_) {
        retired_.clear();
        hasRetired_ = false;
    }
}

// Runs one hook on up to `count` behaviours of a state. Returns false as soon as a hook has
// switched state or rebound the animator, which means the caller's view of the state is out of
// date. Standard exceptions are logged and the next behaviour still runs; others pass through,
// with the depth restored by the guard.
bool Animator::RunHooks(int state, Hook hook, std::size_t count) {
    const StateSlot slot = set_.slots[static_cast<std::size_t>(state)];
    count = std::min<std::size_t>(count, slot.count);
    if (count == 0) return true;
    // A behaviour may rebind this animator while its hook runs: Bind keeps the old controller
    // and behaviours alive until the outermost hook is done.
    struct Depth {
        Animator& a;
        explicit Depth(Animator& an) : a(an) { ++a.hookDepth_; }
        ~Depth() { a.LeaveHook(); }
    } depth(*this);
    const unsigned serial = switchSerial_;
    const AnimatorStateInfo info{ctl_->states()[static_cast<std::size_t>(state)].name, state, stateTime_};
    // The list is not touched after a rebind (it may be the retired one by then): read it now.
    StateMachineBehaviour* const* list = set_.list + slot.first;
    for (std::size_t i = 0; i < count; ++i) {
        if (hook == Hook::Update && i < 64 && !(slot.updates & (std::uint64_t{1} << i))) continue;
        StateMachineBehaviour* b = list[i];
        // Set before the call, so that a behaviour which switches state from its own enter hook is
        // also told of the exit. If the second of three does so, the count is 2 and the third gets
        // neither hook.
        if (hook == Hook::Enter) enteredCount_ = static_cast<std::uint32_t>(i + 1);
        try {
            switch (hook) {
                case Hook::Enter:
                    b->OnStateEnter(*this, info);
                    break;
                case Hook::Update:
                    b->OnStateUpdate(*this, info);
                    break;
                case Hook::Exit:
                    b->OnStateExit(*this, info);
                    break;
            }
        } catch (const std::exception& e) {
            HookFailed(hook, *b, e);
        }
        if (serial != switchSerial_) return false;
    }
    return true;
}

// RunHooks(entered_, Hook::Update, enteredCount_) for the common state with one update hook,
// without reading the behaviour list or the slots.
void Animator::RunSoleUpdate() {
    // Taken into a local because a rebind within the hook clears sole_, while the error path still
    // needs the object. The raised depth keeps it alive until LeaveHook.
    StateMachineBehaviour* const b = sole_;
    ++hookDepth_;
    const AnimatorStateInfo info{ctl_->states()[static_cast<std::size_t>(entered_)].name, entered_,
                                 stateTime_};
    try {
        b->OnStateUpdate(*this, info);
    } catch (const std::exception& e) {
        HookFailed(Hook::Update, *b, e);
    } catch (...) {
        LeaveHook();
        throw;
    }
    LeaveHook();
}

// Decides how Tick runs updates and caches it by switch serial and entered count, so an unchanged
// state costs two comparisons. Requires an entered state.
void Animator::RefreshUpdates() {
    if (updatesSerial_ == switchSerial_ && updatesCount_ == enteredCount_) return;
    updatesSerial_ = switchSerial_;
    updatesCount_ = enteredCount_;
    const StateSlot& slot = set_.slots[static_cast<std::size_t>(entered_)];
    sole_ = nullptr;
    if (slot.updates == 0) {
        updateKind_ = kNoUpdates;
        return;
    }
    updateKind_ = kManyUpdates;
    const std::uint32_t n = std::min(enteredCount_, slot.count);
    if (n > 64) return;  // the ones past 63 always run
    // Keeps the bits of behaviours that were entered; 64 is handled apart because shifting a
    // 64-bit value by 64 is undefined. With n = 3 and updates = 0b100 a single bit remains, at
    // place 2, so the third behaviour becomes the sole one.
    const std::uint64_t ran = slot.updates & (n == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1);
    if (std::popcount(ran) != 1) return;
    sole_ = set_.list[slot.first + static_cast<std::uint32_t>(std::countr_zero(ran))];
    updateKind_ = kSoleUpdate;
}

// Leaves the entered state, if there is one, and enters `state`, even when both are the same.
void Animator::SwitchTo(int state) {
    const int from = entered_;
    const std::size_t fromCount = enteredCount_;
    ++switchSerial_;
    const unsigned serial = switchSerial_;
    // Cleared before the exit hooks run, so that a switch made by one of them does not run the
    // exit hooks of this state a second time. That inner switch finishes first and this one then
    // gives up.
    entered_ = -1;
    enteredCount_ = 0;
    current_ = state;
    // Only the behaviours whose enter hook ran are told the state is left (a behaviour may switch
    // the state before the later ones of its list were entered). Exit hooks see the time spent.
    if (from >= 0 && (!RunHooks(from, Hook::Exit, fromCount) || serial != switchSerial_)) return;
    stateTime_ = 0.f;
    entered_ = state;
    RunHooks(state, Hook::Enter, set_.slots[static_cast<std::size_t>(state)].count);
}

// Enters a pending state or takes at most one transition, then runs updates, so a newly entered
// state gets its first update in the same tick.
void Animator::Tick(float dt) {
    if (!ctl_ && !EnsureBound()) return;
    if (current_ < 0) return;
    if (entered_ < 0) {
        SwitchTo(current_);
    } else {
        const auto& st = ctl_->states()[static_cast<std::size_t>(current_)];
        // A quick test that avoids walking the transitions. Triggers from 64 on have no bit in the
        // word, so states using them are walked each time.
        if ((triggerBits_ & st.triggerMask) != 0 || st.laterTriggers) {
            // One transition per frame; the first of the state's transitions whose trigger is set wins.
            for (const auto& tr : st.transitions) {
                if (!TriggerSet(tr.trigger)) continue;
                // Cleared before the switch, so a hook that sets the same trigger again is not
                // undone. The loop must end right after the switch, as a hook may have replaced
                // the controller that owns this list.
                SetTriggerFlag(tr.trigger, false);
                SwitchTo(tr.to);
                break;
            }
        }
    }
    // Hooks of the switch may have rebound the animator, leaving no entered state or no
    // controller.
    if (entered_ < 0 || !ctl_) return;
    RefreshUpdates();
    if (updateKind_ == kSoleUpdate)
        RunSoleUpdate();
    else if (updateKind_ == kManyUpdates)
        RunHooks(entered_, Hook::Update, enteredCount_);
    // Added after the hooks, so the first update of a state entered in this tick sees a time of 0.
    stateTime_ += dt;
}

// Tells the system whether the animator must stay awake: a state waits to be entered, has updates,
// or has a transition whose trigger is set. Anything else that could create work has to call Wake.
bool Animator::NeedsTick() {
    if (!ctl_ || current_ < 0) return false;
    if (entered_ < 0) return true;
    RefreshUpdates();
    if (updateKind_ != kNoUpdates) return true;
    const auto& st = ctl_->states()[static_cast<std::size_t>(current_)];
    if ((triggerBits_ & st.triggerMask) != 0) return true;
    if (st.laterTriggers)
        for (const auto& tr : st.transitions)
            if (TriggerSet(tr.trigger)) return true;
    return false;
}

float Animator::stateTime() const {
    if (!asleep_ || !Engine::Exists()) return stateTime_;
    const auto* s = Engine::Get().FindSystem<AnimatorSystem>();
    return s ? stateTime_ + static_cast<float>(s->clock() - sleptAt_) : stateTime_;
}

void Animator::Wake() {
    if (!asleep_ || !Engine::Exists()) return;
    if (auto* s = Engine::Get().FindSystem<AnimatorSystem>()) s->Wake(this);
}

// An animator without a usable controller is added too; it ticks once, goes to sleep and is woken
// by the next Bind.
void Animator::OnEnable() {
    EnsureBound();
    Engine::Get().System<AnimatorSystem>().Add(this);
}

void Animator::OnDisable() {
    if (auto* s = Engine::Get().FindSystem<AnimatorSystem>()) s->Remove(this);
}

AnimatorSystem::AnimatorSystem(Engine& engine) {
    engine.AddToPhase(FramePhase::Animation, this);
}

void AnimatorSystem::Add(Animator* a) {
    if (a->inSystem_) return;
    a->inSystem_ = true;
    // Enters the system as if it had just fallen asleep, so that Wake creates the entry and adds
    // no time.
    a->asleep_ = true;
    a->sleptAt_ = clock_;
    ++live_;
    Wake(a);
}

void AnimatorSystem::Remove(Animator* a) {
    if (!a->inSystem_) return;
    Wake(a);  // catches the state time up: a disabled animator's time stands still
    Drop(a);
    a->inSystem_ = false;
    --live_;
}

// Brings the state time up to date and appends an entry. This may reallocate the entries, so no
// reference to one may be held across a hook.
void AnimatorSystem::Wake(Animator* a) {
    if (!a->inSystem_ || !a->asleep_) return;
    a->stateTime_ += static_cast<float>(clock_ - a->sleptAt_);
    a->asleep_ = false;
    a->systemIndex_ = static_cast<std::int32_t>(entries_.size());
    entries_.push_back({a, a->updateTarget_});
    ++awake_;
}

// Empties the entry instead of erasing it, because a pass may be walking the entries by index;
// Tick closes the gaps afterwards.
void AnimatorSystem::Drop(Animator* a) {
    if (a->systemIndex_ < 0) return;
    entries_[static_cast<std::size_t>(a->systemIndex_)].animator = nullptr;
    a->systemIndex_ = -1;
    --awake_;
    dirty_ = true;
}

namespace {
// How far ahead the pass asks for memory: the animator's hot line and its target's handle slot
// first, then (once those are in) its update behaviour and the target itself. Twice as far was
// slower at 10,000 tourists.
constexpr std::size_t kAheadFar = 8;
constexpr std::size_t kAheadNear = 4;
}  // namespace

void AnimatorSystem::Tick(FramePhase) {
    const float dt = Time::deltaTime();
    // Animators enabled or woken by a behaviour during this pass start next frame.
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kAheadFar < n) {
            const Entry& e = entries_[i + kAheadFar];
            if (e.animator) {
                __builtin_prefetch(&e.animator->ctl_);
                e.target.Prefetch();
            }
        }
        if (i + kAheadNear < n) {
            const Entry& e = entries_[i + kAheadNear];
            if (e.animator) {
                if (e.animator->sole_) __builtin_prefetch(e.animator->sole_);
                if (const Transform* t = e.target.Get()) {
                    const auto* at = reinterpret_cast<const std::byte*>(&t->localPosition);
                    __builtin_prefetch(at, 1);
                    __builtin_prefetch(at + sizeof(t->localPosition) - 1, 1);  // mostly the same line
                }
            }
        }
        // Copied out before the tick, since hooks can empty this entry or move the whole array.
        // The comparison after the tick comes before NeedsTick so that a destroyed animator is not
        // read.
        Animator* a = entries_[i].animator;
        if (!a) continue;
        a->Tick(dt);
        // Its hooks may have disabled, destroyed or re-enabled it: only the same entry sleeps.
        if (entries_[i].animator != a || a->NeedsTick()) continue;
        Drop(a);
        a->asleep_ = true;
        a->sleptAt_ = clock_ + dt;  // this frame's time is already counted
    }
    // Moves on only after the pass. With a clock of 10 and dt of 0.02, an animator put to sleep
    // above holds 10.02, which equals the clock from here until the next pass.
    clock_ += dt;
    if (!dirty_) return;
    // Closes the gaps in place, keeping the order and giving each moved animator its new index: in
    // A, empty, B the index of B goes from 2 to 1. It covers the entries added during the pass as
    // well.
    std::size_t w = 0;
    for (std::size_t r = 0; r < entries_.size(); ++r) {
        if (!entries_[r].animator) continue;
        entries_[w] = entries_[r];
        entries_[w].animator->systemIndex_ = static_cast<std::int32_t>(w);
        ++w;
    }
    entries_.resize(w);
    dirty_ = false;
}

}  // namespace eng
