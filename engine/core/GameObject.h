/*
 * Declares the node of the scene tree, which owns its components and child objects, and defines
 * the templates that add and look up components. AddComponent builds a component, sets its flags
 * and passes it to AddComponentInstance, which stores and attaches it. Lookups scan components_
 * with dynamic_cast, and the child and parent variants repeat that scan down or up the tree. The
 * pointers they return are borrowed; the object keeps ownership.
 */
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace eng {

class Scene;

class GameObject : public Object {
    ENG_COMPONENT(GameObject)
public:
    // Creates an active object at the root of the active scene, or under `parent`.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    std::string tag;
    int layer = 0;

    Transform* transform() const { return transform_; }
    Scene* scene() const;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    template <class T, class... A>
    T* AddComponent(A&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Adds an already built component (prefab loading, factories). Takes ownership.
    Component* AddComponentInstance(std::unique_ptr<Component> c);
    // Swaps the placement component for a subclass (a UI rectangle), keeping local values.
    void ReplaceTransform(std::unique_ptr<Transform> t);

    bool IsDestroyPending() const { return destroyPending_; }
    // Builds a whole tree without running hooks, then wakes it with ActivateTree (prefab loading).
    struct ConstructionScope {
        ConstructionScope();
        ~ConstructionScope();
    };
    // Call it once the last ConstructionScope has closed; inside one it does nothing. A null or
    // inactive root is ignored as well.
    static void ActivateTree(GameObject* root);

    // Hierarchy (also reached through Transform).
    GameObject* parentObject() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }

private:
    friend class Transform;
    friend class Scene;
    friend class Engine;
    friend class SceneManager;
    explicit GameObject(std::string name);
    void AttachComponent(Component* c);
    void SetActiveInHierarchyChanged(bool nowActive);
    static void ActivateComponent(Component* c, GameObject* go);
    static void DeactivateComponent(Component* c);

    std::string name_;
    bool activeSelf_ = true;
    bool destroyPending_ = false;
    Transform* transform_ = nullptr;
    // Slot 0 is the Transform that transform_ points at; the rest follow in the order they were
    // added.
    std::vector<std::unique_ptr<Component>> components_;
    GameObject* parent_ = nullptr;  // owner (structural, never outlives this object)
    Scene* scene_ = nullptr;        // owning scene of the root
    std::vector<std::unique_ptr<GameObject>> children_;
};

template <class T, class... A>
T* GameObject::AddComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    // Must come before attaching, since AddComponentInstance may run Awake and OnEnable at once.
    detail_SetComponentFlags<T>(*c);
    T* raw = c.get();
    AddComponentInstance(std::move(c));
    return raw;
}

// Matches T or a class derived from it; with several matches the one added first wins.
template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

// Depth-first, this object before its children. includeInactive concerns objects only: a disabled
// component on an active object is still found.
template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& ch : children_)
        if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

// Appends to out without clearing it, so results of several calls can be gathered in one vector.
template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (const auto& ch : children_) ch->GetComponentsInChildren<T>(out, includeInactive);
}

// Starts at this object itself and takes no account of active state.
template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->parent_)
        if (T* t = g->GetComponent<T>()) return t;
    return nullptr;
}

// Defined here because it needs the full GameObject type; gives null while the component belongs
// to no object.
template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

}  // namespace eng
