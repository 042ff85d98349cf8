/*
 * Carries each node through start, update and end, and records in the owning tree what that tree
 * needs to skip work: which leaf is running, which one sleeps and until when. Execute drives the
 * normal path and Abort cuts it short, with running_ deciding in both whether there is anything to
 * start or end. The node type registry and the variable type names are here too.
 */
#include "engine/ai/BtNode.h"

#include <exception>
#include <limits>

#include "engine/ai/BehaviorTree.h"
#include "engine/ai/BtRegistry.h"
#include "engine/core/Log.h"

namespace eng {

// A zero blockOffset_ means there is no tree to ask, so the answer is nullptr.
GameObject* BtNode::gameObject() const {
    return blockOffset_ ? tree().gameObject() : nullptr;
}
Transform* BtNode::transform() const {
    return blockOffset_ ? tree().transform() : nullptr;
}

BtWakeHandle::BtWakeHandle(BehaviorTree* tree) : tree_(tree) {}

// Does nothing once the tree is gone, so a handle may outlive it.
void BtWakeHandle::Wake() const {
    if (BehaviorTree* t = tree_.Get()) t->Wake();
}

bool BtWakeHandle::IsEmpty() const {
    return tree_.IsEmpty();
}

void BtNode::SleepUntil(double time) {
    BehaviorTree& t = tree();
    // A request made outside the tree's own tick has nobody to honour it.
    if (!t.ticking_) return;
    // The tree holds one request, so a later one replaces it. The watch is cleared too, which is
    // why WakeIfGone has to be called after SleepUntil.
    t.sleeper_ = this;
    t.wakeAt_ = time;
    t.watching_ = false;
    t.watched_.Reset();
}

void BtNode::SleepUntilWoken() {
    // No game time reaches infinity, so the sleep has no timed end.
    SleepUntil(std::numeric_limits<double>::infinity());
}

void BtNode::WakeIfGone(const Object* watched) {
    BehaviorTree& t = tree();
    if (t.sleeper_ != this || !watched) return;
    t.watched_ = Handle<Object>(const_cast<Object*>(watched));
    t.watching_ = true;
}

BtWakeHandle BtNode::WakeHandle() const {
    return BtWakeHandle(&tree());
}

const std::string& BtNode::label() const {
    static const std::string none;
    if (!blockOffset_) return none;
    const std::string* l = tree().LabelOf(index_);
    return l ? *l : none;
}

TaskStatus BtNode::Execute() {
    BehaviorTree& t = tree();
    // A leaf the tree ticked on its own this frame: its result goes up once, it does not run again.
    if (t.handoff_ == this) {
        t.handoff_ = nullptr;
        return t.handoffStatus_;
    }
    // Running a leaf alone is valid only below nodes that hand its Running straight up, so passing
    // any other kind of inner node is noted.
    if (!leaf_ && !forwards_) t.opaque_ = true;
    try {
        if (!running_) {
            running_ = true;
            OnStart();
        }
        const TaskStatus s = OnUpdate();
        if (s != TaskStatus::Running) {
            // Cleared before OnEnd, so an abort from inside it does not end the node twice. If
            // OnEnd throws, the result becomes Failure even after a Success.
            running_ = false;
            OnEnd();
        } else if (leaf_) {
            // The count tells a single running leaf from several, as under a parallel node.
            t.runningLeaf_ = this;
            ++t.runningLeaves_;
        }
        return s;
    } catch (const std::exception& e) {
        // A broken task counts as failed, so the tree can carry on with its other branches.
        Log::Error("[BehaviorTree] " + (gameObject() ? gameObject()->name() : std::string("?")) + ": " +
                   std::string(TypeName()) + (label().empty() ? "" : " \"" + label() + "\"") +
                   " failed: " + e.what());
        AbortChildren();
        running_ = false;
        return TaskStatus::Failure;
    }
}

void BtNode::Abort() {
    if (!running_) return;
    // The sleep goes first, so the tree does not stay paused for a leaf that has ended.
    if (tree().sleeper_ == this) tree().EndSleep();
    // Children end before their parent, so their OnEnd runs while the parent still counts as
    // running.
    AbortChildren();
    running_ = false;
    try {
        OnEnd();
    } catch (const std::exception& e) {
        Log::Error("[BehaviorTree] " + std::string(TypeName()) + " failed while ending: " + e.what());
    }
}

void BtComposite::AbortChildren() {
    for (std::size_t i = 0; i < childCount(); ++i) childAt(i)->Abort();
}

const BtFieldDesc* BtNodeType::FindField(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

BtRegistry& BtRegistry::Get() {
    // Built on first use, so registration during static initialisation works in whatever order the
    // files come.
    static BtRegistry r;
    return r;
}

void BtRegistry::Add(BtNodeType type, std::string_view origin) {
    // Copied first, because `type` is moved from in the same call that needs its name.
    std::string name = type.name;
    types_.Add(std::move(name), std::move(type), origin);
}

const BtNodeType* BtRegistry::Find(std::string_view name) const {
    return types_.Find(name);
}

std::string_view VarTypeName(VarType t) {
    switch (t) {
        case VarType::Object:
            return "object";
        case VarType::Transform:
            return "transform";
        case VarType::Float:
            return "float";
    }
    return "?";
}

namespace detail {
// `out` keeps its value when the JSON is not a number.
bool ReadFloatLiteral(const JsonRef& v, float& out) {
    if (!v.IsNumber()) return false;
    out = v.Float();
    return true;
}
}  // namespace detail

}  // namespace eng
