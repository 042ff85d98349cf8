#pragma once
// Drives the camera on its object from the live virtual camera: position, rotation and lens,
// plus the shake of an ImpulseListener on that virtual camera. Runs in late update, after the
// frame's movement; without a live virtual camera the camera is left where it is.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {

class Camera;
class VirtualCamera;
template <class T>
class Fields;

class CameraBrain : public Component {
    ENG_COMPONENT(CameraBrain)
public:
    void LateUpdate() override;
    // Applies the live virtual camera now (after a set-up, so that the next frame already shows it).
    void ManualUpdate();

    VirtualCamera* activeVirtualCamera() const { return active_.Get(); }
    Camera* outputCamera() const;

    static void Reflect(Fields<CameraBrain>&) {}

private:
    void Apply(float deltaTime);
    Handle<VirtualCamera> active_;
};

}  // namespace eng
