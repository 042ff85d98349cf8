#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>

#include "engine/core/Component.h"

namespace eng {

// Placement of a scene object relative to its parent. The hierarchy itself is owned by the
// GameObjects; Transform is the view of it that game code uses.
class Transform : public Component {
    ENG_COMPONENT(Transform)
public:
    glm::vec3 localPosition{0.f};
    glm::quat localRotation{1.f, 0.f, 0.f, 0.f};
    glm::vec3 localScale{1.f};

    glm::vec3 position() const { return parent_ ? ChildPosition() : localPosition; }
    void SetPosition(const glm::vec3& world) {
        if (parent_)
            SetChildPosition(world);
        else
            localPosition = world;
    }
    glm::quat rotation() const;
    void SetRotation(const glm::quat& world);
    glm::vec3 eulerAngles() const;  // degrees
    void SetEulerAngles(const glm::vec3& degrees);
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);
    glm::vec3 lossyScale() const;

    glm::vec3 forward() const;  // +z
    glm::vec3 right() const;    // +x
    glm::vec3 up() const;       // +y
    void LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = {0.f, 1.f, 0.f});

    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const;

    // Kept beside the object's parent: world reads of root objects then touch nothing else.
    Transform* parent() const { return parent_; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    // Slash path below this transform ("Root/Scroll View"); nullptr when a step is missing.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* ancestor) const;

private:
    glm::vec3 ChildPosition() const;
    void SetChildPosition(const glm::vec3& world);

    friend class GameObject;
    friend class Scene;
    // The parent object's transform; structural like GameObject::parent_, set wherever that is.
    Transform* parent_ = nullptr;
};

}  // namespace eng
