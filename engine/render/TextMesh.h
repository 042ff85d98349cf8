#pragma once
// A text label in the world (floating money, names over heads). By default it turns to face the
// camera and draws over the scene so that it stays readable; its position and scale follow the
// transform.
#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace eng {

template <class T>
class Fields;
class JsonRef;
class PrefabContext;

enum class TextAnchor : std::uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};
// Prefab form: "MiddleCenter", "LowerLeft", … or the number.
bool ReadField(const JsonRef& v, TextAnchor& out, PrefabContext& ctx);

class TextMesh : public Component {
    ENG_COMPONENT(TextMesh)
public:
    std::string text;  // UTF-8; '\n' breaks lines
    glm::vec4 color{1.f};
    int fontSize = 48;          // pixels the glyphs are drawn at (sharpness)
    float characterSize = 1.f;  // world height of one line
    TextAnchor anchor = TextAnchor::MiddleCenter;
    bool faceCamera = true;  // false: the text lies in the transform's x-y plane
    bool depthTest = false;  // true: scene objects in front hide it
    glm::vec4 outlineColor{0.f, 0.f, 0.f, 1.f};
    float outlineWidth = 0.f;  // in lines; 0.05 is a bold outline

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(Fields<TextMesh>& f);
};

}  // namespace eng
