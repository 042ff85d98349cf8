#include "engine/ai/BehaviorTree.h"

#include "engine/ai/BehaviorTreeAsset.h"
#include "engine/ai/BtRegistry.h"
#include "engine/assets/AssetLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

ENG_REGISTER_COMPONENT(BehaviorTree);

namespace {
bool g_sleepingAllowed = true;
// A leaf's own test of its time may round the other way: wake a little before what it asked.
constexpr double kWakeEarly = 1e-6;

std::string Who(const Component& c) {
    return c.gameObject() ? c.gameObject()->name() : std::string("(detached)");
}
}  // namespace

// A paused tree is resumed from here: its wake time from a min-heap checked before the frame's
// Updates, its watched object as that is destroyed. Nothing is removed when a tree wakes early;
// each entry is checked against the tree's current sleep when it comes up.
class BehaviorTree::Sleepers : public EngineSystem {
public:
    explicit Sleepers(Engine& engine) {
        engine.AddToPhase(FramePhase::Input, this);
        detail::SetGoneCallback(&Sleepers::Gone);
        current_ = this;
    }
    ~Sleepers() override {
        if (current_ == this) current_ = nullptr;
    }
    static Sleepers& Get() { return current_ ? *current_ : Engine::Get().System<Sleepers>(); }

    void AddTimer(double wakeAt, BehaviorTree* tree) {
        timers_.push_back({wakeAt, tree});
        std::push_heap(timers_.begin(), timers_.end(), Later);
    }

    void AddWatch(const Object& watched, BehaviorTree* tree) {
        if (watches_.size() >= compactAt_) DropStaleWatches();
        detail::NotifyWhenGone(watched);
        watches_.push_back({watched.SlotIndex(), watched.Generation(), tree});
    }

    // The same test as asleep(), so a tree resumes in the first frame whose check would wake it.
    void Tick(FramePhase) override {
        const double now = Time::time();
        while (!timers_.empty() && !(now < timers_.front().wakeAt - kWakeEarly)) {
            std::pop_heap(timers_.begin(), timers_.end(), Later);
            const Timer t = timers_.back();
            timers_.pop_back();
            BehaviorTree* tree = t.tree.Get();
            if (tree && tree->updatePaused() && tree->sleeper_ && tree->wakeAt_ == t.wakeAt)
                tree->PauseUpdate(false);
        }
    }

private:
    struct Timer {
        double wakeAt;
        Handle<BehaviorTree> tree;
    };
    struct Watch {
        std::uint32_t slot;
        std::uint32_t generation;
        Handle<BehaviorTree> tree;
    };
    static bool Later(const Timer& a, const Timer& b) { return a.wakeAt > b.wakeAt; }

    static void Gone(std::uint32_t slot, std::uint32_t generation) {
        if (current_) current_->OnGone(slot, generation);
    }

    // At once, so that a tree after the destroyer in the update order still runs in this pass.
    void OnGone(std::uint32_t slot, std::uint32_t generation) {
        for (std::size_t i = 0; i < watches_.size();) {
            if (watches_[i].slot != slot || watches_[i].generation != generation) {
                ++i;
                continue;
            }
            BehaviorTree* tree = watches_[i].tree.Get();
            if (tree && tree->updatePaused() && tree->watching_ && !tree->watched_.Get())
                tree->PauseUpdate(false);
            watches_[i] = watches_.back();
            watches_.pop_back();
        }
    }

    // Watches of trees that woke meanwhile; run when the list has doubled, so it stays bounded.
    void DropStaleWatches() {
        std::erase_if(watches_, [](const Watch& w) {
            const BehaviorTree* tree = w.tree.Get();
            if (!tree || !tree->updatePaused() || !tree->watching_) return true;
            const Object* watched = tree->watched_.Get();
            return !watched || watched != detail::ResolveSlot(w.slot, w.generation);
        });
        compactAt_ = std::max<std::size_t>(64, 2 * watches_.size());
    }

    static inline Sleepers* current_ = nullptr;
    std::vector<Timer> timers_;
    std::vector<Watch> watches_;
    std::size_t compactAt_ = 64;
};

BehaviorTree::BehaviorTree() = default;
BehaviorTree::~BehaviorTree() {
    ClearNodes();
}

void BehaviorTree::ClearNodes() {
    EndSleep();
    if (root_) DestroyNode(root_);  // the variables are plain values: nothing to end
    root_ = resume_ = handoff_ = runningLeaf_ = nullptr;
    variableCount_ = 0;
    block_.reset();
}

// Children first, the last one first: the reverse of the order they were made in.
void BehaviorTree::DestroyNode(BtNode* node) {
    if (!node->leaf_) {
        const auto* composite = static_cast<BtComposite*>(node);
        for (std::size_t i = composite->childCount(); i-- > 0;) DestroyNode(composite->childAt(i));
    }
    node->~BtNode();
}

bool BehaviorTree::SetTree(const std::string& address) {
    if (root_ && on_) DisableBehavior();
    tree = address;
    ClearNodes();
    asset_.reset();
    failedAddress_.clear();
    buildFailed_ = false;
    return EnsureBuilt();
}

void BehaviorTree::SetTree(std::shared_ptr<const BehaviorTreeAsset> asset) {
    if (root_ && on_) DisableBehavior();
    ClearNodes();
    asset_ = std::move(asset);
    tree = asset_ ? asset_->address : std::string();
    failedAddress_.clear();
    buildFailed_ = !asset_ || !Build(*asset_);
    if (buildFailed_) failedAddress_ = tree;
}

bool BehaviorTree::EnsureBuilt() {
    if (root_ && asset_->address == tree) return true;
    if (buildFailed_ && failedAddress_ == tree) return false;
    if (root_) {  // the address was changed from outside: start over with the new tree
        const std::string address = tree;
        return SetTree(address);
    }
    failedAddress_ = tree;
    buildFailed_ = true;
    if (tree.empty()) {
        Log::Error("[BehaviorTree] " + Who(*this) + ": no tree asset is set");
        return false;
    }
    std::string error;
    auto a = std::dynamic_pointer_cast<const BehaviorTreeAsset>(Engine::Get().assets().LoadNow(tree, error));
    if (!a) {
        Log::Error("[BehaviorTree] " + Who(*this) + ": tree \"" + tree +
                   "\" cannot be used: " + (error.empty() ? std::string("not a behaviour tree") : error));
        return false;
    }
    asset_ = std::move(a);
    buildFailed_ = !Build(*asset_);
    if (!buildFailed_) failedAddress_.clear();
    return !buildFailed_;
}

namespace {

std::size_t RoundUp(std::size_t n, std::size_t a = alignof(std::max_align_t)) {
    return (n + a - 1) / a * a;
}

// Nodes are packed at pointer alignment; a type that needs more is given room to be moved up.
constexpr std::size_t kNodeAlign = alignof(void*);
std::size_t NodeRoom(const BtNodeType& t) {
    return RoundUp(t.size, kNodeAlign) + (t.align > kNodeAlign ? t.align - kNodeAlign : 0);
}

// A composite's per-child bytes follow the node itself.
std::size_t ScratchRoom(const BehaviorTreeAsset::NodeDesc& d) {
    return RoundUp(d.type->scratchPerChild * d.children.size(), kNodeAlign);
}

// Bytes of node storage, number of nodes and of child links of a subtree.
void Measure(const BehaviorTreeAsset::NodeDesc& d, std::size_t& bytes, std::size_t& nodes,
             std::size_t& links) {
    bytes += NodeRoom(*d.type) + ScratchRoom(d);
    ++nodes;
    links += d.children.size();
    for (const auto& c : d.children) Measure(c, bytes, nodes, links);
}

// The node `index` places after `d` in walk order (`d` itself is 0), or nullptr.
const BehaviorTreeAsset::NodeDesc* NthNode(const BehaviorTreeAsset::NodeDesc& d, std::size_t& index) {
    if (index == 0) return &d;
    --index;
    for (const auto& c : d.children)
        if (const auto* n = NthNode(c, index)) return n;
    return nullptr;
}

// Room at the start of a block for the pointer back to its tree.

}  // namespace

bool BehaviorTree::Build(const BehaviorTreeAsset& asset) {
    ClearNodes();
    static_assert(
        sizeof(Variable<ObjectRef>) <= kVariableSlot && sizeof(Variable<TransformRef>) <= kVariableSlot &&
        sizeof(Variable<float>) <= kVariableSlot && kVariableSlot % alignof(Variable<ObjectRef>) == 0);
    static_assert(sizeof(BehaviorTree*) <= kVariableStart);
    static_assert(std::is_trivially_destructible_v<Variable<ObjectRef>> &&
                  std::is_trivially_destructible_v<Variable<TransformRef>>);
    restart_ = asset.restartWhenComplete();
    const auto& vars = asset.variables();
    const std::size_t varBytes = RoundUp(vars.size() * kVariableSlot);
    std::size_t bytes = 0, nodes = 0, links = 0;
    Measure(asset.root(), bytes, nodes, links);
    const std::size_t total = kVariableStart + varBytes + bytes + links * sizeof(std::uint32_t);
    if (nodes > std::numeric_limits<std::uint16_t>::max() ||
        total > std::numeric_limits<std::uint32_t>::max()) {
        Log::Error("[BehaviorTree] " + Who(*this) + ": tree \"" + asset.address + "\" has too many nodes (" +
                   std::to_string(nodes) + ")");
        return false;
    }
    block_ = std::make_unique_for_overwrite<std::max_align_t[]>((total + sizeof(std::max_align_t) - 1) /
                                                                sizeof(std::max_align_t));
    auto* base = reinterpret_cast<std::byte*>(block_.get());
    new (base) BehaviorTree*(this);
    for (std::size_t i = 0; i < vars.size(); ++i) {
        const auto& d = vars[i];
        std::byte* at = base + kVariableStart + i * kVariableSlot;
        switch (d.type) {
            case VarType::Object:
                new (at) Variable<ObjectRef>();
                break;
            case VarType::Transform:
                new (at) Variable<TransformRef>();
                break;
            case VarType::Float:
                new (at) Variable<float>(d.initial);
                break;
        }
    }
    variableCount_ = vars.size();
    childSlots_ = reinterpret_cast<std::uint32_t*>(base + kVariableStart + varBytes + bytes);
    std::size_t offset = kVariableStart + varBytes, slot = 0, index = 0;
    root_ = BuildNode(&asset.root(), offset, slot, index);
    childSlots_ = nullptr;
    finished_ = false;
    status_ = TaskStatus::Running;
    return root_ != nullptr;
}

BtNode* BehaviorTree::BuildNode(const void* p, std::size_t& offset, std::size_t& slot, std::size_t& index) {
    const auto& desc = *static_cast<const BehaviorTreeAsset::NodeDesc*>(p);
    offset = RoundUp(offset, desc.type->align > kNodeAlign ? desc.type->align : kNodeAlign);
    BtNode* node = desc.type->construct(reinterpret_cast<std::byte*>(block_.get()) + offset);
    // Where the node part is, which need not be where the object starts.
    node->blockOffset_ = static_cast<std::uint32_t>(reinterpret_cast<std::byte*>(node) -
                                                    reinterpret_cast<std::byte*>(block_.get()));
    node->index_ = static_cast<std::uint16_t>(index++);
    offset += RoundUp(desc.type->size, kNodeAlign);
    const std::span<std::byte> scratch(reinterpret_cast<std::byte*>(block_.get()) + offset,
                                       desc.type->scratchPerChild * desc.children.size());
    offset += ScratchRoom(desc);
    node->leaf_ = desc.type->kind == BtNodeKind::Leaf;
    node->forwards_ = node->ForwardsRunning();
    for (const auto& init : desc.fields) {
        const BtFieldDesc& f = *init.field;
        if (!f.shared) {
            f.set(*node, init.value);
            continue;
        }
        if (init.value.IsString()) {
            const std::string name = init.value.String();
            for (std::size_t i = 0; i < variableCount_; ++i)
                if (VariableBase* v = VariableAt(i); v->type() == f.varType && VariableName(i) == name) {
                    f.bind(*node, v);
                    break;
                }
        } else {
            f.setLiteral(*node, init.value);
        }
    }
    if (!desc.children.empty()) {
        auto* composite = static_cast<BtComposite*>(node);  // the asset checked the kind
        const std::size_t first = slot;
        slot += desc.children.size();
        for (std::size_t i = 0; i < desc.children.size(); ++i)
            childSlots_[first + i] = BuildNode(&desc.children[i], offset, slot, index)->blockOffset_;
        composite->linksOffset_ = static_cast<std::uint32_t>(
            reinterpret_cast<std::byte*>(childSlots_ + first) - reinterpret_cast<std::byte*>(composite));
        composite->childCount_ = static_cast<std::uint32_t>(desc.children.size());
        composite->OnChildrenAttached(scratch);
    }
    return node;
}

const std::string& BehaviorTree::VariableName(std::size_t i) const {
    return asset_->variables()[i].name;
}

const std::string* BehaviorTree::LabelOf(std::size_t index) const {
    if (!asset_) return nullptr;
    const auto* d = NthNode(asset_->root(), index);
    return d ? &d->label : nullptr;
}

void BehaviorTree::AllowSleeping(bool allowed) {
    g_sleepingAllowed = allowed;
}

bool BehaviorTree::sleepingAllowed() {
    return g_sleepingAllowed;
}

void BehaviorTree::EndSleep() {
    sleeper_ = nullptr;
    watching_ = false;
    watched_.Reset();
    if (updatePaused()) PauseUpdate(false);
}

// Called with a sleep that stands: until something ends it, Update would only find it asleep.
void BehaviorTree::PauseWhileAsleep() {
    if (std::isnan(wakeAt_)) return;  // never asleep by asleep()'s test: ticks on
    const Object* watched = nullptr;
    if (watching_ && !(watched = watched_.Get())) return;  // already gone: the next tick wakes
    Sleepers& sleepers = Sleepers::Get();
    if (wakeAt_ != std::numeric_limits<double>::infinity()) sleepers.AddTimer(wakeAt_, this);
    if (watched) sleepers.AddWatch(*watched, this);
    PauseUpdate(true);
}

void BehaviorTree::Wake() {
    if (ticking_) wokenInTick_ = true;
    EndSleep();
}

bool BehaviorTree::asleep() const {
    // Only a leaf the next tick would run alone may sleep (aborting it ends the sleep). The
    // node itself is not looked at: a sleeping tree's tick touches nothing but the tree.
    if (!sleeper_ || sleeper_ != resume_) return false;
    if (Time::time() < wakeAt_ - kWakeEarly) return !watching_ || watched_.Get() != nullptr;
    return false;
}

// After a tick: the sleep a leaf asked for stands only if that leaf is the one the next tick
// resumes and nothing woke the tree meanwhile.
void BehaviorTree::KeepSleepIfValid() {
    ticking_ = false;
    if (!g_sleepingAllowed || wokenInTick_ || sleeper_ != resume_ || !resume_)
        EndSleep();
    else
        PauseWhileAsleep();
    wokenInTick_ = false;
}

void BehaviorTree::EnableBehavior() {
    if (!EnsureBuilt()) return;
    if (on_ && !finished_) return;
    on_ = true;
    finished_ = false;
    status_ = TaskStatus::Running;
}

void BehaviorTree::DisableBehavior() {
    resume_ = nullptr;
    EndSleep();
    if (root_) root_->Abort();
    on_ = false;
}

void BehaviorTree::Update() {
    if (!on_ || finished_ || !root_) return;
    if (sleeper_) {
        if (asleep()) return;
        EndSleep();
    }
    // Aborted from outside since the last tick: walk from the root as usual.
    if (resume_ && !resume_->isRunning()) resume_ = nullptr;
    ticking_ = true;
    wokenInTick_ = false;
    if (BtNode* leaf = resume_) {
        const TaskStatus s = leaf->Execute();
        // Each node above it would only have handed this Running up.
        if (s == TaskStatus::Running) {
            KeepSleepIfValid();
            return;
        }
        resume_ = nullptr;
        handoff_ = leaf;
        handoffStatus_ = s;
    }
    runningLeaf_ = nullptr;
    runningLeaves_ = 0;
    opaque_ = false;
    status_ = root_->Execute();
    handoff_ = nullptr;
    if (status_ == TaskStatus::Running && runningLeaves_ == 1 && !opaque_) resume_ = runningLeaf_;
    KeepSleepIfValid();
    if (status_ != TaskStatus::Running && !restart_) finished_ = true;
}

}  // namespace eng
