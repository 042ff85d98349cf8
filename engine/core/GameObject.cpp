/*
 * Assembles trees of game objects and runs component hooks when parts of a tree become active or
 * inactive. SetActive and ActivateTree both lead to SetActiveInHierarchyChanged, which walks down
 * the tree and hands components to ActivateComponent or DeactivateComponent; a component added
 * later reaches ActivateComponent through AttachComponent. Flag bits on the component record which
 * hooks have run. A construction depth above zero holds this back, so a tree built inside a scope
 * must be woken with ActivateTree after the scope ends.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace eng {

namespace detail {
// A counter, so scopes can nest: with two open the depth is 2, and closing the inner one leaves 1,
// which still holds hooks back.
int& ConstructionDepth() {
    static int depth = 0;
    return depth;
}
}  // namespace detail

GameObject::ConstructionScope::ConstructionScope() {
    ++detail::ConstructionDepth();
}
GameObject::ConstructionScope::~ConstructionScope() {
    --detail::ConstructionDepth();
}

void GameObject::ActivateTree(GameObject* root) {
    if (root && root->activeInHierarchy()) root->SetActiveInHierarchyChanged(true);
}

// The Transform takes slot 0, which ReplaceTransform relies on, and is marked awoken so its Awake
// is not run.
GameObject::GameObject(std::string name) : name_(std::move(name)) {
    auto t = std::make_unique<Transform>();
    t->gameObject_ = this;
    t->transform_ = t.get();
    t->flags_ |= Component::kAwoken;
    transform_ = t.get();
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Children first, then components; handles to all of them read empty afterwards.
    children_.clear();
    while (!components_.empty()) components_.pop_back();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* go = owned.get();
    if (parent) {
        go->parent_ = parent->gameObject();
        go->transform_->parent_ = go->parent_->transform();
        parent->gameObject()->children_.push_back(std::move(owned));
    } else {
        Engine::Get().scenes().activeScene()->AdoptRoot(std::move(owned));
    }
    return go;
}

Scene* GameObject::scene() const {
    const GameObject* g = this;
    while (g->parent_) g = g->parent_;
    return g->scene_;
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* g = this; g; g = g->parent_)
        if (!g->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Compares the effective state, not the flag. Under an inactive parent, SetActive(true) sets
    // the flag but was and now are both false, so no hook runs.
    const bool was = activeInHierarchy();
    activeSelf_ = active;
    const bool now = activeInHierarchy();
    if (was != now) SetActiveInHierarchyChanged(now);
}

void GameObject::SetActiveInHierarchyChanged(bool now) {
    if (detail::ConstructionDepth() > 0) return;
    // Index loops: hooks may add components or children.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (now) {
            if (!activeInHierarchy()) return;  // a hook switched us off again
            ActivateComponent(c, this);
        } else {
            DeactivateComponent(c);
        }
    }
    for (std::size_t i = 0; i < children_.size(); ++i) {
        GameObject* ch = children_[i].get();
        // A child switched off by itself was inactive before and stays so, and its whole subtree
        // is skipped.
        if (ch->activeSelf_) ch->SetActiveInHierarchyChanged(now);
    }
}

Component* GameObject::AddComponentInstance(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    raw->transform_ = transform_;
    components_.push_back(std::move(c));
    AttachComponent(raw);
    return raw;
}

void GameObject::AttachComponent(Component* c) {
    if (detail::ConstructionDepth() > 0 || !activeInHierarchy()) return;
    ActivateComponent(c, this);
}

void GameObject::ReplaceTransform(std::unique_ptr<Transform> t) {
    t->localPosition = transform_->localPosition;
    t->localRotation = transform_->localRotation;
    t->localScale = transform_->localScale;
    t->gameObject_ = this;
    t->parent_ = transform_->parent_;
    t->flags_ |= Component::kAwoken;
    // Read before the move empties t. Assigning slot 0 destroys the old Transform, so the loops
    // below must repoint the components and children that refer to it.
    transform_ = t.get();
    components_[0] = std::move(t);
    for (auto& c : components_) c->transform_ = transform_;
    for (auto& ch : children_) ch->transform_->parent_ = transform_;
}

void GameObject::ActivateComponent(Component* c, GameObject* go) {
    if (c->flags_ & Component::kDestroyed) return;
    if (!(c->flags_ & Component::kAwoken)) {
        // Set before the call, so a nested activation cannot run Awake twice, and an Awake that
        // throws is not tried again.
        c->flags_ |= Component::kAwoken;
        try {
            c->Awake();
        } catch (const std::exception& e) {
            Log::Error(std::string("Awake failed on ") + std::string(c->TypeName()) + ": " + e.what());
        }
    }
    // Checked after Awake, which may have disabled the component, switched the object off or
    // destroyed it.
    if (c->enabled_ && !(c->flags_ & Component::kEnabledCalled) && go->activeInHierarchy() &&
        !(c->flags_ & Component::kDestroyed)) {
        c->flags_ |= Component::kEnabledCalled;
        Engine::Get().OnComponentEnabled(c);
        try {
            c->OnEnable();
        } catch (const std::exception& e) {
            Log::Error(std::string("OnEnable failed on ") + std::string(c->TypeName()) + ": " + e.what());
        }
    }
}

void GameObject::DeactivateComponent(Component* c) {
    // Pairs OnDisable with an earlier enable: a component that was never enabled, or is already
    // disabled, gets no call.
    if (!(c->flags_ & Component::kEnabledCalled)) return;
    c->flags_ &= static_cast<std::uint8_t>(~Component::kEnabledCalled);
    Engine::Get().OnComponentDisabled(c);
    try {
        c->OnDisable();
    } catch (const std::exception& e) {
        Log::Error(std::string("OnDisable failed on ") + std::string(c->TypeName()) + ": " + e.what());
    }
}

}  // namespace eng
