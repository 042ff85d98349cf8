#pragma once
// A view into the scene. Like the rest of the scene, cameras use a left-handed frame: a camera
// looks along its transform's +z with +y up. Screen points are pixels from the bottom-left
// corner; the screen z of a point is its distance in front of the camera along the view axis.
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace eng {

template <class T>
class Fields;

struct Ray {
    glm::vec3 origin{0.f};
    glm::vec3 direction{0.f, 0.f, 1.f};  // unit length
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// An infinite plane: points p with dot(normal, p) + distance == 0.
struct Plane {
    glm::vec3 normal{0.f, 1.f, 0.f};
    float distance = 0.f;
    Plane() = default;
    Plane(const glm::vec3& inNormal, const glm::vec3& inPoint);
    // Distance along the ray to the plane; false when the ray is parallel or points away.
    bool Raycast(const Ray& ray, float& enter) const;
};

class Camera : public Component {
    ENG_COMPONENT(Camera)
public:
    static constexpr std::string_view kMainCameraTag = "MainCamera";

    bool orthographic = false;
    float orthographicSize = 5.f;  // half the view height, in world units
    float fieldOfView = 60.f;      // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    float depth = 0.f;
    glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.f};

    // Width over height: the screen's unless set with SetAspect.
    float aspect() const;
    void SetAspect(float aspect);
    void ResetAspect();
    int pixelWidth() const;
    int pixelHeight() const;

    // View matrix in the GL convention (the camera looks down -z of view space).
    glm::mat4 worldToCameraMatrix() const;
    glm::mat4 projectionMatrix() const;

    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    // The ray from the near plane through a screen point (its z is ignored).
    Ray ScreenPointToRay(const glm::vec3& screen) const;
    Ray ScreenPointToRay(const glm::vec2& screen) const { return ScreenPointToRay(glm::vec3(screen, 0.f)); }
    Ray ViewportPointToRay(const glm::vec3& viewport) const;

    // The first enabled camera, active in the hierarchy, whose object is tagged "MainCamera".
    static Camera* main();
    // Enabled cameras active in the hierarchy, in the order they were enabled.
    static std::vector<Camera*> allCameras();

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(Fields<Camera>& f);

private:
    glm::vec3 ViewportToWorldAtDepth(const glm::vec2& viewport, float depth) const;
    float aspectOverride_ = 0.f;
};

}  // namespace eng
