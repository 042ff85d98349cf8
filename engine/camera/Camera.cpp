/*
 * Builds view and projection matrices from a camera's settings and transform, converts points and
 * rays between world, viewport and screen, and keeps CameraSystem's lists of cameras and virtual
 * cameras. Viewport coordinates run from 0 to 1 starting at the bottom left, screen coordinates
 * are those times the pixel size, and z in both is the distance in front of the camera. World to
 * viewport goes through the matrices, while the way back is computed by hand in
 * ViewportToWorldAtDepth, so a change to the projection has to be made in both.
 */
#include "engine/camera/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/camera/CameraSystem.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"

namespace eng {

ENG_REGISTER_COMPONENT(Camera);

// The plane is every point p with dot(normal, p) + distance = 0. Normal (0, 2, 0) through (0, 3,
// 0) is stored as (0, 1, 0) and distance -3. The given normal must not be zero, as it is
// normalized.
Plane::Plane(const glm::vec3& inNormal, const glm::vec3& inPoint) {
    normal = glm::normalize(inNormal);
    distance = -glm::dot(normal, inPoint);
}

// Puts origin + enter * direction into the plane equation and solves for enter. From (0, 5, 0)
// straight down onto the plane y = 3, denom is -1 and num is -2, so enter is 2. A plane behind the
// origin returns false but still leaves its negative value in enter.
bool Plane::Raycast(const Ray& ray, float& enter) const {
    const float denom = glm::dot(normal, ray.direction);
    const float num = -glm::dot(normal, ray.origin) - distance;
    // The ray runs along the plane, and dividing would give a huge or infinite distance.
    if (std::abs(denom) < 1e-8f) {
        enter = 0.f;
        return false;
    }
    enter = num / denom;
    return enter > 0.f;
}

void Camera::Reflect(Fields<Camera>& f) {
    f.Add("orthographic", &Camera::orthographic)
        .Add("orthographicSize", &Camera::orthographicSize)
        .Add("fieldOfView", &Camera::fieldOfView)
        .Add("nearClipPlane", &Camera::nearClipPlane)
        .Add("farClipPlane", &Camera::farClipPlane)
        .Add("depth", &Camera::depth)
        .Add("backgroundColor", &Camera::backgroundColor);
}

float Camera::aspect() const {
    if (aspectOverride_ > 0.f) return aspectOverride_;
    return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
}

void Camera::SetAspect(float a) {
    // 0 stands for no override, so a zero or negative value returns to the screen's aspect.
    aspectOverride_ = a > 0.f ? a : 0.f;
}
void Camera::ResetAspect() {
    aspectOverride_ = 0.f;
}
int Camera::pixelWidth() const {
    return Screen::width();
}
int Camera::pixelHeight() const {
    return Screen::height();
}

glm::mat4 Camera::worldToCameraMatrix() const {
    // Placement without scale, then z flipped so that the view looks down -z as GL expects.
    const Transform* t = transform();
    const glm::mat4 placement = glm::translate(glm::mat4(1.f), t->position()) * glm::mat4_cast(t->rotation());
    // For an unrotated camera at the origin, a point at (0, 0, 5) lands at view z -5, which is why
    // the conversions below negate z to get a depth.
    return glm::scale(glm::mat4(1.f), glm::vec3(1.f, 1.f, -1.f)) * glm::inverse(placement);
}

glm::mat4 Camera::projectionMatrix() const {
    const float a = aspect();
    const float n = nearClipPlane;
    // The projections divide by f - n, so a far plane at or before the near one is replaced by
    // near plus 0.0001.
    const float f = std::max(farClipPlane, n + 1e-4f);
    if (orthographic) {
        const float h = orthographicSize;
        // orthographicSize is half the visible height: size 5 at aspect 2 shows an area 20 wide
        // and 10 high.
        return glm::ortho(-h * a, h * a, -h, h, n, f);
    }
    return glm::perspective(glm::radians(fieldOfView), a, n, f);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const glm::vec4 view = worldToCameraMatrix() * glm::vec4(world, 1.f);
    const glm::vec4 clip = projectionMatrix() * view;
    // In perspective, w is 0 for a point level with the camera, and the substitute avoids dividing
    // by zero. Behind the camera w is negative, which mirrors x and y, so callers should check
    // that the returned z is positive.
    const float w = std::abs(clip.w) < 1e-12f ? 1e-12f : clip.w;
    return {(clip.x / w + 1.f) * 0.5f, (clip.y / w + 1.f) * 0.5f, -view.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

glm::vec3 Camera::ViewportToWorldAtDepth(const glm::vec2& viewport, float d) const {
    // The view-space point at depth d that projects to the viewport point, built directly so that
    // it works for any depth, including ones outside the clip range.
    const float a = aspect();
    const glm::vec2 ndc = viewport * 2.f - 1.f;
    glm::vec3 view;
    if (orthographic) {
        view = {ndc.x * orthographicSize * a, ndc.y * orthographicSize, -d};
    } else {
        // Half the visible height at depth 1. With a 90 degree field of view t is 1, so at aspect
        // 2 and depth 10 viewport point (1, 0.5) becomes view point (20, 0, -10).
        const float t = std::tan(glm::radians(fieldOfView) * 0.5f);
        view = {ndc.x * t * a * d, ndc.y * t * d, -d};
    }
    return glm::vec3(glm::inverse(worldToCameraMatrix()) * glm::vec4(view, 1.f));
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    return ViewportToWorldAtDepth(glm::vec2(viewport), viewport.z);
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    const glm::vec2 vp(screen.x / static_cast<float>(pixelWidth()),
                       screen.y / static_cast<float>(pixelHeight()));
    return ViewportToWorldAtDepth(vp, screen.z);
}

Ray Camera::ViewportPointToRay(const glm::vec3& viewport) const {
    const glm::vec2 vp(viewport);
    // The ray starts on the near plane, not at the camera, so distances along it are measured from
    // there.
    const glm::vec3 nearPoint = ViewportToWorldAtDepth(vp, nearClipPlane);
    Ray r;
    r.origin = nearPoint;
    if (orthographic) {
        r.direction = glm::normalize(transform()->forward());
    } else {
        // Any second depth would do in perspective, since all points behind one viewport point lie
        // on a single line through the camera.
        const glm::vec3 farPoint = ViewportToWorldAtDepth(vp, nearClipPlane + 1.f);
        r.direction = glm::normalize(farPoint - nearPoint);
    }
    return r;
}

Ray Camera::ScreenPointToRay(const glm::vec3& screen) const {
    return ViewportPointToRay(glm::vec3(screen.x / static_cast<float>(pixelWidth()),
                                        screen.y / static_cast<float>(pixelHeight()), 0.f));
}

Camera* Camera::main() {
    if (!Engine::Exists()) return nullptr;
    // The list is in the order of enabling, so among several cameras with the tag the one enabled
    // earliest wins; depth plays no part.
    for (const auto& h : CameraSystem::Get().cameras()) {
        Camera* c = h.Get();
        if (c && c->gameObject()->tag == kMainCameraTag) return c;
    }
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    if (!Engine::Exists()) return out;
    for (const auto& h : CameraSystem::Get().cameras())
        if (Camera* c = h.Get()) out.push_back(c);
    return out;
}

void Camera::OnEnable() {
    CameraSystem::Get().AddCamera(this);
}
void Camera::OnDisable() {
    CameraSystem::Get().RemoveCamera(this);
}

// --- CameraSystem ---

void CameraSystem::AddCamera(Camera* c) {
    // Removing first prevents duplicates and moves a camera that is added again to the end.
    RemoveCamera(c);
    cameras_.emplace_back(c);
}

void CameraSystem::RemoveCamera(Camera* c) {
    cameras_.erase(std::remove_if(cameras_.begin(), cameras_.end(),
                                  [c](const Handle<Camera>& h) { return h.IsEmpty() || h.Get() == c; }),
                   cameras_.end());
}

// Drops empty handles before handing out the list. The reference is to the live vector, so adding
// or removing a camera while looping over it breaks the loop.
const std::vector<Handle<Camera>>& CameraSystem::cameras() {
    cameras_.erase(
        std::remove_if(cameras_.begin(), cameras_.end(), [](const Handle<Camera>& h) { return h.IsEmpty(); }),
        cameras_.end());
    return cameras_;
}

void CameraSystem::AddVirtualCamera(VirtualCamera* v) {
    RemoveVirtualCamera(v);
    // Each adding gets a higher stamp, so a camera added again counts as the newest.
    vcams_.push_back({Handle<VirtualCamera>(v), nextStamp_++});
}

void CameraSystem::RemoveVirtualCamera(VirtualCamera* v) {
    vcams_.erase(std::remove_if(vcams_.begin(), vcams_.end(),
                                [v](const VcamEntry& e) { return e.vcam.IsEmpty() || e.vcam.Get() == v; }),
                 vcams_.end());
}

// Appends to out without clearing it, in the order of adding.
void CameraSystem::VirtualCameras(std::vector<VirtualCamera*>& out) const {
    for (const auto& e : vcams_)
        if (VirtualCamera* v = e.vcam.Get(); v && v->isActiveAndEnabled()) out.push_back(v);
}

VirtualCamera* CameraSystem::LiveVirtualCamera() {
    VirtualCamera* best = nullptr;
    std::uint64_t bestStamp = 0;
    for (const auto& e : vcams_) {
        VirtualCamera* v = e.vcam.Get();
        if (!v || !v->isActiveAndEnabled()) continue;
        // The highest priority wins, and the newest stamp settles a tie: among priority 10 with
        // stamp 1, priority 10 with stamp 4 and priority 5 with stamp 9, the second is live.
        if (!best || v->priority > best->priority || (v->priority == best->priority && e.stamp > bestStamp)) {
            best = v;
            bestStamp = e.stamp;
        }
    }
    return best;
}

}  // namespace eng
