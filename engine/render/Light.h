#pragma once
// The scene's sun: a directional light shining along its transform's +z. The first enabled one
// lights the frame; without one the renderer uses a default sun. Ambient light is a sky and a
// ground colour blended by how much a surface faces up.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace eng {

template <class T>
class Fields;

class Light : public Component {
    ENG_COMPONENT(Light)
public:
    glm::vec4 color{1.f, 0.96f, 0.88f, 1.f};
    float intensity = 1.f;

    glm::vec3 direction() const;  // unit, the way the light travels

    // The first enabled light active in the hierarchy, or null.
    static Light* main();

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(Fields<Light>& f);
};

// Per-engine ambient settings (every engine starts with the defaults).
class RenderSettings {
public:
    static glm::vec4 ambientSkyColor();
    static glm::vec4 ambientGroundColor();
    static void SetAmbient(const glm::vec4& sky, const glm::vec4& ground);
};

}  // namespace eng
