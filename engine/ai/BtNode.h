#pragma once
// Nodes of a behaviour tree. Leaf tasks derive from BtTask and override OnStart (when the tree
// enters the task), OnUpdate (once per tree tick while it runs) and OnEnd (when it has finished
// or is cut short). Composites run their children; decorators have exactly one.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"

namespace eng {

class BehaviorTree;

enum class TaskStatus : std::uint8_t { Running, Success, Failure };

class BtNode {
public:
    virtual ~BtNode() = default;
    virtual std::string_view TypeName() const = 0;

    // Starts the node if it is not running, updates it, and ends it when it has finished.
    TaskStatus Execute();
    // Ends a running node (and its running children) without a result.
    void Abort();
    bool isRunning() const { return running_; }

    BehaviorTree& tree() const { return *tree_; }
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
    // True when the node, while one child runs, only hands that child's Running up and does
    // nothing else: the tree may then tick the running leaf alone instead of walking down to it.
    virtual bool ForwardsRunning() const { return false; }

private:
    friend class BehaviorTree;
    BehaviorTree* tree_ = nullptr;        // the owner of this node
    const std::string* label_ = nullptr;  // in the tree's asset
    bool running_ = false;
    bool leaf_ = true;
    bool forwards_ = false;
};

class BtTask : public BtNode {};

class BtComposite : public BtNode {
public:
    std::span<BtNode* const> children() const { return children_; }

protected:
    void AbortChildren() override;
    // Called once all children are attached: size per-child state here, never while ticking.
    virtual void OnChildrenAttached() {}
    std::span<BtNode* const> children_;  // owned by the tree

private:
    friend class BehaviorTree;
};

class BtDecorator : public BtComposite {
protected:
    BtNode* child() const { return children_.front(); }
};

}  // namespace eng
