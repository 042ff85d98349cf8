/*
 * Moves a camera rig after its targets and reports where the camera should be. Enabling and
 * disabling enter and leave CameraSystem's list, from which the live one is picked for IsLive and
 * the brain. hasPrevious_ links frames: it is cleared on enabling and on a warp, and tells
 * UpdateCameraState whether to jump or glide.
 */
#include "engine/camera/VirtualCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/camera/CameraSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace eng {

ENG_REGISTER_COMPONENT(VirtualCamera);

bool ReadField(const JsonRef& v, LensSettings& out, PrefabContext& ctx) {
    // Anything but an object is refused with out untouched; keys left out keep their current
    // value.
    if (!v.IsObject()) return false;
    if (v.Has("orthographicSize")) ReadField(v.Get("orthographicSize"), out.orthographicSize, ctx);
    if (v.Has("sizeOnShortSide")) ReadField(v.Get("sizeOnShortSide"), out.sizeOnShortSide, ctx);
    if (v.Has("fieldOfView")) ReadField(v.Get("fieldOfView"), out.fieldOfView, ctx);
    if (v.Has("nearClipPlane")) ReadField(v.Get("nearClipPlane"), out.nearClipPlane, ctx);
    if (v.Has("farClipPlane")) ReadField(v.Get("farClipPlane"), out.farClipPlane, ctx);
    return true;
}

void VirtualCamera::Reflect(Fields<VirtualCamera>& f) {
    f.Add("priority", &VirtualCamera::priority)
        .Add("follow", &VirtualCamera::follow)
        .Add("followOffset", &VirtualCamera::followOffset)
        .Add("lookAt", &VirtualCamera::lookAt)
        .Add("damping", &VirtualCamera::damping)
        .Add("lens", &VirtualCamera::lens);
}

bool VirtualCamera::IsLive() const {
    return Engine::Exists() && CameraSystem::Get().LiveVirtualCamera() == this;
}

std::vector<VirtualCamera*> VirtualCamera::allVirtualCameras() {
    std::vector<VirtualCamera*> out;
    if (Engine::Exists()) CameraSystem::Get().VirtualCameras(out);
    return out;
}

CameraState VirtualCamera::UpdateCameraState(float dt) {
    Transform* self = transform();
    if (Transform* target = follow.Get()) {
        const glm::vec3 desired = target->position() + followOffset;
        if (damping <= 0.f || !hasPrevious_) {
            self->SetPosition(desired);
        } else {
            // The step decays exponentially, so two half steps cover as much as one whole step to
            // a still target; damping 0.5 and dt 0.5 give k = 0.63.
            const float k = 1.f - std::exp(-std::max(dt, 0.f) / damping);
            self->SetPosition(self->position() + (desired - self->position()) * k);
        }
    }
    // Aiming comes after moving because the direction depends on the rig's new position.
    if (Transform* target = lookAt.Get()) self->LookAt(target->position());
    // Set even without a follow target, so one assigned later is glided to when damping is above
    // 0.
    hasPrevious_ = true;
    return {self->position(), self->rotation(), lens};
}

void VirtualCamera::OnEnable() {
    hasPrevious_ = false;
    CameraSystem::Get().AddVirtualCamera(this);
}

void VirtualCamera::OnDisable() {
    CameraSystem::Get().RemoveVirtualCamera(this);
}

}  // namespace eng
