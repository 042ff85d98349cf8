#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "game/framework/Singleton.h"

namespace eng {
class Camera;
class CameraBrain;
class Transform;
class VirtualCamera;
struct Gesture;
template <class T>
class Task;
}  // namespace eng

namespace game {

// The resort camera: an orthographic main camera driven by the rig "VCam_Lumbra", whose virtual
// camera follows a focus object. One-finger swipes pan the focus within a rectangle around the
// rig's start point (the ground follows the finger), pinches and the wheel zoom around the
// fingers or the pointer within limits, and other parts move the focus to a point of interest.
class CameraMgr : public Singleton<CameraMgr> {
public:
    static constexpr const char* kRigAddress = "VCam_Lumbra";
    // The pan's forward axis points from the rig's placement of the focus to here.
    static constexpr glm::vec3 kAimPoint{64.3f, 0.f, -76.6f};
    // Where the boats land: the focus starts here.
    static constexpr glm::vec3 kLandingArea{7.742615f, 0.f, 302.7696f};
    // Zoom limits of the orthographic size (half the screen's short side, in world units): zoomed
    // out the whole island shows with tourists still a few pixels tall, zoomed in a tourist fills
    // a finger's width. The rig starts in between, where tourists stand about 25 px tall on a
    // 720-pixel screen side.
    static constexpr float kMaxOrthoForZoomOut = 40.f;
    static constexpr float kMinOrthoForZoomIn = 9.f;

    ~CameraMgr() override;

    // Subscribes the pinch handlers (once, however often the resort is entered), readies the main
    // camera and instantiates the rig. Throws when the rig cannot be made or lacks its parts.
    eng::Task<void> InitCamera_Lumbra();
    // Puts the focus there.
    void SetCameraPosision(const glm::vec3& pos);
    // The pan step, called once per frame by the resort's progress state.
    void Update();
    void On_PinchIn(const eng::Gesture& gesture);
    void On_PinchOut(const eng::Gesture& gesture);
    eng::Camera* TryGetMainCam();
    eng::CameraBrain* TryAddBrain(eng::Camera* camera);

    void Dispose() override;

    eng::Transform* focus() const;
    eng::VirtualCamera* virtualCamera() const;
    const glm::vec3& forwardAxis() const { return _tempForward; }
    const glm::vec3& rightAxis() const { return _tempRight; }
    const glm::vec3& startPos() const { return _startPos; }

    float _zoomRate = 0.8f;
    // Limits of the squared pan distance from the start point along the right and forward axes:
    // the focus stays over the island (89 units either way across, 76 along), so some of it is
    // always on screen whatever the zoom.
    float _boundX = 7921.f;
    float _boundY = 5776.f;

private:
    void Zoom(const eng::Gesture& gesture, float sign);
    bool WithinBounds(const glm::vec3& pos) const;
    // World units a swipe over the whole screen's width and height pans along the right and
    // forward axes: what the main camera shows.
    glm::vec2 PanSpan() const;

    eng::Handle<eng::Camera> _tempMainCam;
    eng::Handle<eng::CameraBrain> _tempBrain;
    eng::Handle<eng::Transform> _camFocus;
    eng::Handle<eng::VirtualCamera> _virtualCamera;
    glm::vec3 _tempForward{0.f};
    glm::vec3 _tempRight{0.f};
    glm::vec3 _lastPos{0.f};
    glm::vec3 _startPos{0.f};
};

}  // namespace game
