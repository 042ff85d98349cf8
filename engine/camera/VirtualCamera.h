#pragma once
// A placement for the main camera that a CameraBrain can adopt. The live virtual camera is the
// enabled one with the highest priority (on a tie, the one enabled last); the brain moves the
// real camera onto it every frame, so switching cameras is a matter of priority or enabling.
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {

template <class T>
class Fields;
class JsonRef;
class PrefabContext;

struct LensSettings {
    float orthographicSize = 5.f;
    // The orthographic size is half the screen's short side instead of half its height, so that a
    // screen held upright shows the world at the same scale as one held across.
    bool sizeOnShortSide = false;
    float fieldOfView = 60.f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
};
// Prefab form: {"orthographicSize": 120, "sizeOnShortSide": true, "fieldOfView": 40, "nearClipPlane": 1,
// "farClipPlane": 2000}.
bool ReadField(const JsonRef& v, LensSettings& out, PrefabContext& ctx);

// What the brain applies to the camera.
struct CameraState {
    glm::vec3 position{0.f};
    glm::quat rotation{1.f, 0.f, 0.f, 0.f};
    LensSettings lens;
};

class VirtualCamera : public Component {
    ENG_COMPONENT(VirtualCamera)
public:
    int priority = 10;
    // While set, the virtual camera keeps itself at follow's position + followOffset (world
    // space); its rotation stays its own unless lookAt is set.
    Handle<Transform> follow;
    glm::vec3 followOffset{0.f};
    Handle<Transform> lookAt;
    // Time constant of the follow in seconds; 0 keeps the camera locked on the target.
    float damping = 0.f;
    LensSettings lens;

    // The live one among all virtual cameras.
    bool IsLive() const;
    // Enabled virtual cameras active in the hierarchy, in the order they were enabled.
    static std::vector<VirtualCamera*> allVirtualCameras();
    // Moves the rig after its targets for this frame and returns the state to apply.
    CameraState UpdateCameraState(float deltaTime);
    // Forget the previous frame: the next update jumps straight onto the target.
    void OnTargetWarped() { hasPrevious_ = false; }

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(Fields<VirtualCamera>& f);

private:
    bool hasPrevious_ = false;
};

}  // namespace eng
