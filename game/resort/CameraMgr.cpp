/*
 * Turns gestures into movement of a focus object and changes to a virtual camera's orthographic
 * size. InitCamera_Lumbra has to complete first, because it fills the handles, pan axes and start
 * point the rest relies on; without a rig, panning and zooming do nothing. Swipes are polled in
 * Update, while pinches arrive through input callbacks and end in Zoom. Both give up a focus move
 * that WithinBounds rejects, whereas SetCameraPosision places the focus unchecked.
 */
#include "game/resort/CameraMgr.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include <glm/glm.hpp>

#include "engine/assets/AssetLoader.h"
#include "engine/async/Task.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"

namespace game {

CameraMgr::~CameraMgr() {
    // This destructor may run after the engine is gone, so input is touched only while the engine
    // exists.
    if (eng::Engine::Exists()) eng::Input::UnsubscribeAll(this);
}

eng::Transform* CameraMgr::focus() const {
    return _camFocus.Get();
}
eng::VirtualCamera* CameraMgr::virtualCamera() const {
    return _virtualCamera.Get();
}

void CameraMgr::Dispose() {
    // The pinch handlers capture this, so they are removed before the base class disposes of the
    // instance.
    eng::Input::UnsubscribeAll(this);
    Singleton<CameraMgr>::Dispose();
}

eng::Camera* CameraMgr::TryGetMainCam() {
    // The handle yields null once its camera is destroyed, and the search or creation below then
    // runs again.
    if (eng::Camera* c = _tempMainCam.Get()) return c;
    eng::Camera* cam = eng::Camera::main();
    if (!cam) {
        eng::GameObject* go = eng::GameObject::Create("MainCamera");
        go->tag = std::string(eng::Camera::kMainCameraTag);
        cam = go->AddComponent<eng::Camera>();
    }
    _tempMainCam = cam;
    return cam;
}

eng::CameraBrain* CameraMgr::TryAddBrain(eng::Camera* camera) {
    if (!camera) return nullptr;
    eng::CameraBrain* brain = _tempBrain.Get();
    // The cached brain counts only if it sits on this camera's object. Otherwise the object is
    // searched first, so repeated calls do not stack several brains on one camera.
    if (brain && brain->gameObject() == camera->gameObject()) return brain;
    brain = camera->gameObject()->GetComponent<eng::CameraBrain>();
    if (!brain) brain = camera->gameObject()->AddComponent<eng::CameraBrain>();
    _tempBrain = brain;
    return brain;
}

eng::Task<void> CameraMgr::InitCamera_Lumbra() {
    // Entering the resort again must not add a second pair of handlers (zoom would double).
    eng::Input::UnsubscribeAll(this);
    eng::Input::OnPinchOut([this](const eng::Gesture& g) { On_PinchOut(g); }, this);
    eng::Input::OnPinchIn([this](const eng::Gesture& g) { On_PinchIn(g); }, this);

    eng::Camera* camera = TryGetMainCam();
    camera->orthographic = true;
    TryAddBrain(camera);

    const std::string address = kRigAddress;
    const eng::AsyncOp<eng::Handle<eng::GameObject>> instantiate =
        eng::Engine::Get().assets().Instantiate(address);
    const auto op = co_await instantiate;
    eng::GameObject* rig = op.Succeeded() ? op.Result().Get() : nullptr;
    if (!rig)
        throw std::runtime_error(
            fmt::format("the camera rig {} cannot be made: {}", kRigAddress, op.Error()));
    eng::Transform* root = rig->transform();
    eng::VirtualCamera* vcam = root->childCount() > 0
                                   ? root->GetChild(0)->gameObject()->GetComponent<eng::VirtualCamera>()
                                   : nullptr;
    if (!vcam || root->childCount() < 3)
        throw std::runtime_error(fmt::format(
            "the camera rig {} needs a virtual camera, a focus and a start point as its first three children",
            kRigAddress));
    // Assigned only after the rig has passed its checks, so a failed start leaves the earlier
    // focus and virtual camera handles as they were.
    _virtualCamera = vcam;
    _camFocus = root->GetChild(1);

    // Measured before the focus moves to the landing area, since the axis starts at the rig's own
    // placement. The cross product gives (z, 0, -x) of the forward axis: (0, 0, 1) yields (1, 0,
    // 0). Neither axis is normalised here; Update and WithinBounds allow for their length.
    _tempForward = kAimPoint - _camFocus->position();
    _tempRight = glm::cross(_tempForward, glm::vec3(0.f, -1.f, 0.f));
    SetCameraPosision(kLandingArea);
    _startPos = root->GetChild(2)->position();

    // Show the landing area from the first frame instead of gliding over from the rig's placement.
    vcam->OnTargetWarped();
    if (eng::CameraBrain* brain = _tempBrain.Get()) brain->ManualUpdate();
}

// No bounds apply here, and a call made before the rig exists is dropped, not remembered.
void CameraMgr::SetCameraPosision(const glm::vec3& pos) {
    if (eng::Transform* f = _camFocus.Get()) f->SetPosition(pos);
}

void CameraMgr::Update() {
    eng::Transform* f = _camFocus.Get();
    if (!f) return;
    const eng::Gesture& g = eng::Input::currentGesture();
    // Swipes with more than one finger are ignored.
    if (g.type != eng::GestureType::Swipe || g.fingerCount != 1) return;
    _lastPos = f->position();
    const float w = static_cast<float>(eng::Screen::width());
    const float h = static_cast<float>(eng::Screen::height());
    // In the focus' own frame; the view follows the finger: a swipe over the whole screen pans
    // by as much ground as the screen shows, at any zoom and either way the screen is turned.
    const glm::vec2 span = PanSpan();
    // A zero vector is returned as it is, since dividing by its length would put NaN into the
    // focus position.
    const auto unit = [](const glm::vec3& v) {
        const float len = glm::length(v);
        return len > 0.f ? v / len : v;
    };
    // The minus signs move the focus against the finger. With a span of 40 across, a swipe over a
    // quarter of the width to the right gives 0.25 * -40 = -10 units along the right axis.
    const glm::vec3 step = unit(_tempRight) * (g.deltaPosition.x / w) * -span.x +
                           unit(_tempForward) * (g.deltaPosition.y / h) * -span.y;
    f->SetPosition(f->position() + f->rotation() * step);

    // A step past the limit is undone as a whole, so the focus does not slide along the edge.
    if (!WithinBounds(f->position())) f->SetPosition(_lastPos);
}

glm::vec2 CameraMgr::PanSpan() const {
    const eng::Camera* cam = _tempMainCam.Get();
    if (!cam || !cam->orthographic || !(cam->orthographicSize > 0.f))
        return {1.6f * glm::length(_tempRight), 1.6f * glm::length(_tempForward)};
    // The ground seen along the screen's height is longer than the height by 1 / sin(pitch).
    const float down = std::max(-cam->transform()->forward().y, 0.2f);
    const float height = 2.f * cam->orthographicSize;
    return {height * cam->aspect(), height / down};
}

bool CameraMgr::WithinBounds(const glm::vec3& pos) const {
    const glm::vec3 offset = pos - _startPos;
    // Gives the squared length of the offset's projection on the axis, whatever the axis length:
    // offset (30, 0, 0) on axis (2, 0, 0) gives 60 * 60 / 4 = 900, within 7921. A zero axis gives
    // 0 and so sets no limit.
    const auto squaredAlong = [&offset](const glm::vec3& axis) {
        const float len2 = glm::dot(axis, axis);
        if (len2 <= 0.f) return 0.f;
        const float d = glm::dot(offset, axis);
        return d * d / len2;
    };
    return squaredAlong(_tempRight) <= _boundX && squaredAlong(_tempForward) <= _boundY;
}

void CameraMgr::Zoom(const eng::Gesture& gesture, float sign) {
    eng::VirtualCamera* vcam = _virtualCamera.Get();
    if (!vcam) return;
    const float before = vcam->lens.orthographicSize;
    // Clamped, so that no single step (a fast pinch, a long frame) carries the view past a limit.
    const float after = std::clamp(before + sign * _zoomRate * eng::Time::deltaTime() * gesture.deltaPinch,
                                   kMinOrthoForZoomIn, kMaxOrthoForZoomOut);
    // Nothing is left to do at a limit or for a zero pinch. A positive size is also needed for the
    // ratio after / before further down.
    if (after == before || !(before > 0.f)) return;
    vcam->lens.orthographicSize = after;
    // Around the fingers' midpoint (the mouse pointer for the wheel): the ground under it stays
    // under it, as the view narrows or widens towards it.
    eng::Transform* f = _camFocus.Get();
    eng::Camera* cam = _tempMainCam.Get();
    if (!f || !cam) return;
    // Intersects the screen ray with the plane y = 0. A ray almost parallel to it has no usable
    // hit, and the zoom then keeps its new size without moving the focus.
    const auto ground = [cam](glm::vec2 screen, glm::vec3& out) {
        const eng::Ray r = cam->ScreenPointToRay(screen);
        if (std::abs(r.direction.y) < 1e-4f) return false;
        const float t = -r.origin.y / r.direction.y;
        out = r.origin + r.direction * t;
        return std::isfinite(out.x) && std::isfinite(out.z);
    };
    const glm::vec2 centre(static_cast<float>(eng::Screen::width()) * 0.5f,
                           static_cast<float>(eng::Screen::height()) * 0.5f);
    glm::vec3 under(0.f), middle(0.f);
    if (!ground(gesture.position, under) || !ground(centre, middle)) return;
    // When the size goes from 20 to 10, a point 8 units from the middle would end up twice as far
    // away on screen. Moving the focus 8 * (1 - 0.5) = 4 units towards it leaves 4 units, which at
    // half the size is the same screen distance.
    glm::vec3 shift = (under - middle) * (1.f - after / before);
    shift.y = 0.f;
    const glm::vec3 next = f->position() + shift;
    // Near the edge only the shift is dropped; the new size stays.
    if (WithinBounds(next)) f->SetPosition(next);
}

void CameraMgr::On_PinchIn(const eng::Gesture& gesture) {
    // The plus sign enlarges the orthographic size, so closing the fingers zooms out.
    eng::VirtualCamera* vcam = _virtualCamera.Get();
    if (vcam && vcam->lens.orthographicSize < kMaxOrthoForZoomOut) Zoom(gesture, 1.f);
}

void CameraMgr::On_PinchOut(const eng::Gesture& gesture) {
    eng::VirtualCamera* vcam = _virtualCamera.Get();
    if (vcam && vcam->lens.orthographicSize > kMinOrthoForZoomIn) Zoom(gesture, -1.f);
}

}  // namespace game
