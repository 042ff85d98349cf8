#pragma once
// Conveniences on scene objects, transforms, renderers and colours.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"

namespace eng {
class Animator;
class RectTransform;
class RendererComponent;
class Texture;
}  // namespace eng

namespace game {

class ClickOutsideTriggerListener;
class DragTriggerListener;

class SceneExtend {
public:
    // --- placing ---
    // Parents go under parent without keeping its world placement, then resets its local
    // position, rotation (0) and scale (1). Nothing for a missing object.
    static void SetLocalRTS(eng::GameObject* go, eng::Transform* parent);
    static void SetLocalRTS(eng::Transform* tr, eng::Transform* parent);
    // The same with the given local position and rotation (scale 1).
    static void SetLocalRTS(eng::Transform* tr, eng::Transform* parent, const glm::vec3& localPosition,
                            const glm::quat& localRotation);
    // World position 0, world rotation 0, local scale 1.
    static void SetRTS(eng::Transform* tr);
    // Parents tr under parent, then gives it the local position and rotation (scale untouched).
    static void SetLocalRTParent(eng::Transform* tr, eng::Transform* parent, const glm::vec3& localPosition,
                                 const glm::quat& localRotation);
    // Copies the target's world position and rotation and its local scale.
    static void SetSame(eng::Transform* tr, eng::Transform* target);
    // Copies anchors, offsets, pivot and anchored position.
    static void CopyValue(eng::RectTransform* rect, eng::RectTransform* from);
    static void SetLocalPositionX(eng::Transform* tr, float x);
    static void SetLocalPositionY(eng::Transform* tr, float y);
    static void SetLocalPositionZ(eng::Transform* tr, float z);
    static void SetLocalScaleX(eng::Transform* tr, float x);

    // --- hierarchy ---
    // Destroys (end of frame) the object of every direct child, then detaches them all.
    static void RemoveAllChidren(eng::Transform* current);
    // The direct children in order (valid until the hierarchy changes).
    static std::vector<eng::Transform*> GetChildren(eng::Transform* current);
    // Detaches and destroys the children one by one, last first.
    static void DestoryChildren(eng::Transform* current);
    static void SetChidrenVisible(eng::Transform* current, bool visible);
    // Sets the object's layer and, when that changed it, the layer of everything below.
    static void SetLayer(eng::GameObject* go, int layer);
    // Switches off every component (but the transforms) of the object and everything below it.
    static void DisableAllComponent(eng::GameObject* go);
    // Calls back with each transform and its depth below root (root is 0), pre-order, down to
    // maxDepth.
    static void TraversalByDepth(eng::Transform* root,
                                 const std::function<void(eng::Transform*, int)>& callback, int maxDepth);
    // The last direct child, or nullptr.
    static eng::Transform* FindLastChild(eng::Transform* current);
    // "/Root/Child/Leaf"; with an ancestor, the part below it ("/Child/Leaf"). An ancestor that
    // is not above tr gives the path from the root.
    static std::string GetPath(eng::Transform* tr, eng::Transform* ancestor = nullptr);

    // --- finding and adding ---
    // Adds a component by its registered class name; nullptr (logged) for an unknown name.
    static eng::Component* AddComponentByName(eng::GameObject* go, std::string_view typeName);
    // A direct child by name, or with deep the first match of a depth-first walk below parent.
    static eng::GameObject* GetObjByName(eng::Transform* parent, std::string_view name, bool deep = false);
    template <class T>
    static T* GetComponentByName(eng::Transform* parent, std::string_view name, bool deep = false) {
        eng::GameObject* go = GetObjByName(parent, name, deep);
        return go ? go->GetComponent<T>() : nullptr;
    }
    // A descendant by slash path.
    static eng::GameObject* GetObjByPath(eng::Transform* parent, std::string_view path);
    template <class T>
    static T* GetComponentByPath(eng::Transform* parent, std::string_view path) {
        eng::GameObject* go = GetObjByPath(parent, path);
        return go ? go->GetComponent<T>() : nullptr;
    }
    // The component of the type, added when the object has none.
    template <class T>
    static T* TryGetOrAddComponent(eng::GameObject* go) {
        static_assert(std::is_base_of_v<eng::Component, T>, "only components can be added");
        if (!go) return nullptr;
        if (T* c = go->GetComponent<T>()) return c;
        return go->AddComponent<T>();
    }
    // By class name: a name that is no registered component logs "无法添加{0}到{1}上".
    static eng::Component* TryGetOrAddComponent(eng::GameObject* go, std::string_view typeName);
    // The component of the type on the object or below it (inactive ones included), added to the
    // object when there is none.
    template <class T>
    static T* FetchComponent(eng::GameObject* go) {
        if (!go) return nullptr;
        if (T* c = go->GetComponentInChildren<T>(true)) return c;
        return go->AddComponent<T>();
    }
    // The object's input listeners (click outside, drag), added when missing.
    static ClickOutsideTriggerListener* GetListener(eng::GameObject* go);
    static DragTriggerListener* GetDragListener(eng::GameObject* go);

    // --- appearance ---
    // "RRGGBBAA", upper case, each channel clamped to 0..1 and rounded to 0..255.
    static std::string ToHexStringRGBA(const glm::vec4& current);
    // Colour channels times factor, alpha kept.
    static glm::vec4 MultiRGB(const glm::vec4& color, float factor);
    // Takes the shared grey material "GrayUIMat" off the object's images (and those below).
    static void UnGray(eng::GameObject* go, bool includeChildren = true);
    static void SetImageColor(eng::GameObject* go, const glm::vec4& color);
    // On every shared material of the renderer (seen by every object that shares them).
    static void SharedMaterialsEnableKeyword(eng::RendererComponent* r, std::string_view keyword);
    static void SharedMaterialsSetMatrix(eng::RendererComponent* r, std::string_view name,
                                         const glm::mat4& m);
    static void SharedMaterialsSetTexture(eng::RendererComponent* r, std::string_view name,
                                          std::shared_ptr<const eng::Texture> t);
    static void SharedMaterialsSetVector(eng::RendererComponent* r, std::string_view name,
                                         const glm::vec4& v);
    static void SharedMaterialsSetColor(eng::RendererComponent* r, std::string_view name, const glm::vec4& c);
    // On the renderer's own copies of its materials.
    static void MaterialsEnableKeyword(eng::RendererComponent* r, std::string_view keyword);
    static void MaterialsSetMatrix(eng::RendererComponent* r, std::string_view name, const glm::mat4& m);
    static void MaterialsSetTexture(eng::RendererComponent* r, std::string_view name,
                                    std::shared_ptr<const eng::Texture> t);
    static void MaterialsSetVector(eng::RendererComponent* r, std::string_view name, const glm::vec4& v);
    static void MaterialsSetColor(eng::RendererComponent* r, std::string_view name, const glm::vec4& c);
    // "x|y" and "x|y|z": the vector as a table cell (cells never hold a comma).
    static std::string toCfgString(const glm::vec2& v);
    static std::string toCfgString(const glm::vec3& v);
    // Deactivates the object and activates it again after delay seconds of game time.
    static void QucikReactive(eng::GameObject* go, float delay);

    // --- animation states, the clips of this engine ---
    static std::vector<std::string> GetAllAnimationClipNames(eng::Animator* animator);
    static bool IsClipExist(eng::Animator* animator, std::string_view name);
    static bool TryGetClip(eng::Animator* animator, std::string_view name,
                           const eng::AnimatorController::State*& clip);

    // --- meshes ---
    // Merges the skinned parts below go (go's own included) into go's skinned renderer when there
    // are at least two and they share one material; the parts' objects are switched off.
    static void CombineSkinMesh(eng::GameObject* go);
};

}  // namespace game
