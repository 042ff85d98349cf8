#pragma once
#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ai/BtNode.h"
#include "engine/ai/SharedVariable.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"

namespace eng {

class BehaviorTreeAsset;

namespace detail {
template <class C>
inline constexpr char kComponentTag = 0;
}

// Runs one behaviour tree on its object. Off until EnableBehavior(); from then on the tree is
// ticked once per frame in this component's Update. The tree's nodes and variables are made
// the first time they are needed, from the asset named by `tree` (or the one given in code).
// While its running leaf sleeps (see BtNode::SleepUntil) the tree pauses its Update; a wake,
// the watched object going or the time coming resumes it before its turn in the frame would
// have seen it awake, so it runs in the same frame and order as a tree that checked each frame.
class BehaviorTree : public Component {
    ENG_COMPONENT(BehaviorTree)
public:
    std::string tree;  // address of the tree asset

    static void Reflect(Fields<BehaviorTree>& f) { f.Add("tree", &BehaviorTree::tree); }

    BehaviorTree();
    ~BehaviorTree() override;

    bool SetTree(const std::string& address);
    void SetTree(std::shared_ptr<const BehaviorTreeAsset> asset);

    // Switches the tree on; a tree that had finished starts again from its root.
    void EnableBehavior();
    // Ends the running tasks (their OnEnd runs) and switches the tree off.
    void DisableBehavior();
    bool isOn() const { return on_; }
    // Result of the last tick: Running while the tree runs, then how its root ended.
    TaskStatus status() const { return status_; }

    // The tree's variable of this name and type, or nullptr.
    // Whoever asks for a variable may change it: a sleeping leaf gets to look again.
    template <class T>
    Variable<T>* FindVariable(std::string_view name) {
        if (!EnsureBuilt()) return nullptr;
        Wake();
        for (std::size_t i = 0; i < variableCount_; ++i)
            if (VariableBase* v = VariableAt(i); v->type() == VarTypeOf<T>::value && VariableName(i) == name)
                return static_cast<Variable<T>*>(v);
        return nullptr;
    }
    template <class T>
    bool SetVariableValue(std::string_view name, const T& value) {
        Variable<T>* v = FindVariable<T>(name);
        if (v) v->value = value;
        return v != nullptr;
    }

    BtNode* root() { return EnsureBuilt() ? root_ : nullptr; }
    bool built() const { return root_ != nullptr; }

    // Ends a sleep: the running leaf runs at the next tick (or at once if the tree is ticking).
    void Wake();
    bool asleep() const;
    // Off: every tree ticks its running leaf every frame, as if no leaf ever slept (to compare
    // the two, and to rule sleeping out when chasing a fault).
    static void AllowSleeping(bool allowed);
    static bool sleepingAllowed();

    void Update() override;

    // The component of type C on the tree's object, for tasks that need it at every tick:
    // looked up once and kept as a handle, in the tree rather than in each task. One type per
    // tree is kept; asking for another type looks that one up instead.
    template <class C>
    C* OwnComponent() {
        if (ownType_ == &detail::kComponentTag<C>)
            if (Component* c = own_.Get()) return static_cast<C*>(c);
        GameObject* go = gameObject();
        C* c = go ? go->GetComponent<C>() : nullptr;
        own_ = c;
        ownType_ = c ? &detail::kComponentTag<C> : nullptr;
        return c;
    }

private:
    friend class BtNode;
    bool EnsureBuilt();
    bool Build(const BehaviorTreeAsset& asset);
    BtNode* BuildNode(const void* desc, std::size_t& offset, std::size_t& slot, std::size_t& index);
    const std::string* LabelOf(std::size_t index) const;
    const std::string& VariableName(std::size_t i) const;
    void ClearNodes();
    void DestroyNode(BtNode* node);
    VariableBase* VariableAt(std::size_t i) {
        return std::launder(reinterpret_cast<VariableBase*>(reinterpret_cast<std::byte*>(block_.get()) +
                                                            kVariableStart + i * kVariableSlot));
    }
    void EndSleep();
    void KeepSleepIfValid();
    void PauseWhileAsleep();
    // The timers and watched objects of paused trees (one per engine).
    class Sleepers;

    // Members are ordered to leave no padding: every tourist has one.
    std::shared_ptr<const BehaviorTreeAsset> asset_;
    std::string failedAddress_;  // the address that could not be built, so as not to retry it
    // One block per tree: a pointer to this tree, its variables (kVariableSlot bytes each), then
    // every node in the order a walk visits them, then every composite's list of children.
    static constexpr std::size_t kVariableStart = alignof(std::max_align_t);
    static constexpr std::size_t kVariableSlot = 12;
    std::unique_ptr<std::max_align_t[]> block_;
    std::size_t variableCount_ = 0;
    std::uint32_t* childSlots_ = nullptr;  // while building
    BtNode* root_ = nullptr;
    // While the tree runs one leaf below nodes that only hand its Running up, the next tick
    // runs that leaf alone; when it ends, one walk from the root takes its result up.
    BtNode* resume_ = nullptr;
    BtNode* handoff_ = nullptr;
    BtNode* runningLeaf_ = nullptr;
    // The leaf that asked to sleep, until when, and what it watches.
    BtNode* sleeper_ = nullptr;
    double wakeAt_ = 0.0;
    Handle<Object> watched_;
    Handle<Component> own_;
    const void* ownType_ = nullptr;
    int runningLeaves_ = 0;
    TaskStatus handoffStatus_ = TaskStatus::Running;
    TaskStatus status_ = TaskStatus::Running;
    bool buildFailed_ = false;
    bool watching_ = false;
    bool ticking_ = false;
    bool wokenInTick_ = false;
    bool opaque_ = false;
    bool on_ = false;
    bool finished_ = false;
    bool restart_ = false;
};

}  // namespace eng
