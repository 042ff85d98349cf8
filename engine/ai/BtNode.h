#pragma once
// Nodes of a behaviour tree. Leaf tasks derive from BtTask and override OnStart (when the tree
// enters the task), OnUpdate (once per tree tick while it runs) and OnEnd (when it has finished
// or is cut short). Composites run their children; decorators have exactly one.
// A leaf that waits may put its tree to sleep from OnUpdate (SleepUntil, SleepUntilWoken): the
// tree then skips its ticks until the time comes, something wakes it, or a watched object goes.
#include <cstddef>
#include <cstdint>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"

namespace eng {

class BehaviorTree;

enum class TaskStatus : std::uint8_t { Running, Success, Failure };

// Wakes a sleeping tree: given out by a waiting leaf to whoever ends its wait. Does nothing once
// the tree is gone. An early or needless wake only costs a tick, as leaves check their own
// conditions whenever they run.
class BtWakeHandle {
public:
    BtWakeHandle() = default;
    void Wake() const;
    bool IsEmpty() const;

private:
    friend class BtNode;
    explicit BtWakeHandle(BehaviorTree* tree);
    Handle<BehaviorTree> tree_;
};

class BtNode {
public:
    virtual ~BtNode() = default;
    virtual std::string_view TypeName() const = 0;

    // Starts the node if it is not running, updates it, and ends it when it has finished.
    TaskStatus Execute();
    // Ends a running node (and its running children) without a result.
    void Abort();
    bool isRunning() const { return running_; }

    // Nodes live in their tree's block, which starts with a pointer to the tree: a node keeps
    // its distance to it instead of a pointer of its own.
    std::uint32_t blockOffset() const { return blockOffset_; }
    BehaviorTree& tree() const {
        return **reinterpret_cast<BehaviorTree* const*>(reinterpret_cast<const std::byte*>(this) -
                                                        blockOffset_);
    }
    GameObject* gameObject() const;
    Transform* transform() const;
    template <class C>
    C* GetComponent() const {
        GameObject* go = gameObject();
        return go ? go->GetComponent<C>() : nullptr;
    }
    // The "name" given in the tree asset, for logs.
    const std::string& label() const;

protected:
    virtual void OnStart() {}
    virtual TaskStatus OnUpdate() = 0;
    virtual void OnEnd() {}
    virtual void AbortChildren() {}
    // For OnUpdate when it returns Running: the tree need not run this leaf again before game
    // time `time` (Time::time()). It runs it earlier when woken or when the watched object goes.
    // Leaves that run only under a composite that hands Running up sleep; elsewhere they tick.
    void SleepUntil(double time);
    void SleepUntilWoken();
    // Also wake when `watched` is destroyed (one object per sleep; nullptr watches nothing).
    void WakeIfGone(const Object* watched);
    BtWakeHandle WakeHandle() const;
    // True when the node, while one child runs, only hands that child's Running up and does
    // nothing else: the tree may then tick the running leaf alone instead of walking down to it.
    virtual bool ForwardsRunning() const { return false; }

private:
    friend class BehaviorTree;
    // Kept small: a tree has one copy of every node per object that runs it.
    std::uint32_t blockOffset_ = 0;  // bytes from the start of the tree's block
    std::uint16_t index_ = 0;        // in walk order, for the label in the asset
    bool running_ : 1 = false;
    bool leaf_ : 1 = true;
    bool forwards_ : 1 = false;
};

class BtTask : public BtNode {};

class BtComposite : public BtNode {
public:
    std::size_t childCount() const { return childCount_; }
    // Children are found through the tree's list of links (in its block, after all the nodes),
    // each the distance of a child from the start of the block.
    BtNode* childAt(std::size_t i) const {
        const auto* self = reinterpret_cast<const std::byte*>(this);
        const auto* links = reinterpret_cast<const std::uint32_t*>(self + linksOffset_);
        return std::launder(
            reinterpret_cast<BtNode*>(const_cast<std::byte*>(self - blockOffset() + links[i])));
    }

protected:
    void AbortChildren() override;
    // Called once all children are attached, with the per-child bytes the type asked for
    // (kScratchPerChild) in the tree's block, suitably aligned: keep per-child state there.
    virtual void OnChildrenAttached(std::span<std::byte> scratch) { (void)scratch; }

private:
    std::uint32_t linksOffset_ = 0;  // bytes from this node to its list of children
    std::uint32_t childCount_ = 0;

    friend class BehaviorTree;
};

class BtDecorator : public BtComposite {
protected:
    BtNode* child() const { return childAt(0); }
};

}  // namespace eng
