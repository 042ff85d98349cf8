#include "engine/ai/BehaviorTree.h"

#include "engine/ai/BehaviorTreeAsset.h"
#include "engine/ai/BtRegistry.h"
#include "engine/assets/AssetLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace eng {

ENG_REGISTER_COMPONENT(BehaviorTree);

namespace {
std::string Who(const Component& c) {
    return c.gameObject() ? c.gameObject()->name() : std::string("(detached)");
}
}  // namespace

BehaviorTree::BehaviorTree() = default;
BehaviorTree::~BehaviorTree() = default;

bool BehaviorTree::SetTree(const std::string& address) {
    if (root_ && on_) DisableBehavior();
    tree = address;
    asset_.reset();
    builtAddress_.clear();
    buildFailed_ = false;
    root_ = nullptr;
    nodes_.clear();
    variables_.clear();
    return EnsureBuilt();
}

void BehaviorTree::SetTree(std::shared_ptr<const BehaviorTreeAsset> asset) {
    if (root_ && on_) DisableBehavior();
    root_ = nullptr;
    nodes_.clear();
    variables_.clear();
    asset_ = std::move(asset);
    tree = asset_ ? asset_->address : std::string();
    builtAddress_ = tree;
    buildFailed_ = !asset_ || !Build(*asset_);
}

bool BehaviorTree::EnsureBuilt() {
    if (root_ && builtAddress_ == tree) return true;
    if (buildFailed_ && builtAddress_ == tree) return false;
    if (root_) {  // the address was changed from outside: start over with the new tree
        const std::string address = tree;
        return SetTree(address);
    }
    builtAddress_ = tree;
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
    return !buildFailed_;
}

bool BehaviorTree::Build(const BehaviorTreeAsset& asset) {
    variables_.clear();
    nodes_.clear();
    for (const auto& d : asset.variables()) {
        switch (d.type) {
            case VarType::Object:
                variables_.push_back(std::make_unique<Variable<ObjectRef>>(d.name));
                break;
            case VarType::Transform:
                variables_.push_back(std::make_unique<Variable<TransformRef>>(d.name));
                break;
            case VarType::Float:
                variables_.push_back(std::make_unique<Variable<float>>(d.name, d.initial));
                break;
        }
    }
    restart_ = asset.restartWhenComplete();
    root_ = BuildNode(&asset.root());
    finished_ = false;
    status_ = TaskStatus::Running;
    return root_ != nullptr;
}

BtNode* BehaviorTree::BuildNode(const void* p) {
    const auto& desc = *static_cast<const BehaviorTreeAsset::NodeDesc*>(p);
    std::unique_ptr<BtNode> node = desc.type->create();
    node->tree_ = this;
    node->label_ = desc.label;
    for (const auto& init : desc.fields) {
        const BtFieldDesc& f = *init.field;
        if (!f.shared) {
            f.set(*node, init.value);
            continue;
        }
        SharedFieldBase* field = f.sharedField(*node);
        if (init.value.IsString()) {
            const std::string name = init.value.String();
            for (auto& v : variables_)
                if (v->name() == name && v->type() == field->type()) {
                    field->BindTo(v.get());
                    break;
                }
        } else {
            field->SetLiteral(init.value);
        }
    }
    BtNode* raw = node.get();
    nodes_.push_back(std::move(node));
    if (!desc.children.empty()) {
        auto* composite = static_cast<BtComposite*>(raw);  // the asset checked the kind
        composite->children_.reserve(desc.children.size());
        for (const auto& child : desc.children) composite->children_.push_back(BuildNode(&child));
        composite->OnChildrenAttached();
    }
    return raw;
}

void BehaviorTree::EnableBehavior() {
    if (!EnsureBuilt()) return;
    if (on_ && !finished_) return;
    on_ = true;
    finished_ = false;
    status_ = TaskStatus::Running;
}

void BehaviorTree::DisableBehavior() {
    if (root_) root_->Abort();
    on_ = false;
}

void BehaviorTree::Update() {
    if (!on_ || finished_ || !root_) return;
    status_ = root_->Execute();
    if (status_ != TaskStatus::Running && !restart_) finished_ = true;
}

}  // namespace eng
