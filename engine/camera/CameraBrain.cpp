/*
 * Copies the live virtual camera's placement and lens onto the Camera beside the brain. Both
 * update entry points end in Apply, which detects a cut by comparing the live camera with active_,
 * lets the rig move itself, then writes the result.
 */
#include "engine/camera/CameraBrain.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraSystem.h"
#include "engine/camera/Impulse.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace eng {

ENG_REGISTER_COMPONENT(CameraBrain);

Camera* CameraBrain::outputCamera() const {
    return GetComponent<Camera>();
}

void CameraBrain::LateUpdate() {
    Apply(Time::deltaTime());
}

void CameraBrain::ManualUpdate() {
    // With a zero step an already placed, damped rig stays put; a fresh one still jumps to its
    // target.
    Apply(0.f);
}

void CameraBrain::Apply(float dt) {
    Camera* cam = outputCamera();
    VirtualCamera* live = CameraSystem::Get().LiveVirtualCamera();
    if (live != active_.Get()) {
        // A cut: the new camera starts on its target rather than gliding from an old spot.
        if (live) live->OnTargetWarped();
        active_ = live;
    }
    if (!cam || !live) return;
    CameraState state = live->UpdateCameraState(dt);
    // Shake goes into the returned state, not the rig's transform, so damping does not pick it up.
    if (const auto* listener = live->GetComponent<ImpulseListener>();
        listener && listener->isActiveAndEnabled())
        state.position += listener->Offset();
    Transform* t = cam->transform();
    t->SetPosition(state.position);
    t->SetRotation(state.rotation);
    if (cam->orthographic) {
        const float a = cam->aspect();
        const bool upright = state.lens.sizeOnShortSide && a > 0.f && a < 1.f;
        // Size 5 at aspect 0.5 becomes 10, whose half width is 5 again.
        cam->orthographicSize = upright ? state.lens.orthographicSize / a : state.lens.orthographicSize;
    } else
        cam->fieldOfView = state.lens.fieldOfView;
    cam->nearClipPlane = state.lens.nearClipPlane;
    cam->farClipPlane = state.lens.farClipPlane;
}

}  // namespace eng
