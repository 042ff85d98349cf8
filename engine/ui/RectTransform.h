#pragma once
#include <glm/glm.hpp>

#include "engine/core/Transform.h"

namespace eng {

class GameObject;

// Placement of a UI element inside its parent rectangle.
class RectTransform : public Transform {
    ENG_COMPONENT(RectTransform)
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.f, 0.f};
    glm::vec2 sizeDelta{100.f, 100.f};

    // The object's RectTransform, replacing its plain transform if needed.
    static RectTransform* Ensure(GameObject& go);
};

}  // namespace eng
