#pragma once
// Per-engine bookkeeping of the camera module: enabled cameras and virtual cameras.
#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace eng {

class Camera;
class VirtualCamera;

class CameraSystem : public EngineSystem {
public:
    explicit CameraSystem(Engine&) {}
    void Tick(FramePhase) override {}

    static CameraSystem& Get() { return Engine::Get().System<CameraSystem>(); }

    void AddCamera(Camera* c);
    void RemoveCamera(Camera* c);
    // Live cameras in the order they were enabled (emptied handles are dropped here).
    const std::vector<Handle<Camera>>& cameras();

    void AddVirtualCamera(VirtualCamera* v);
    void RemoveVirtualCamera(VirtualCamera* v);
    void VirtualCameras(std::vector<VirtualCamera*>& out) const;
    // The highest priority among enabled virtual cameras; on a tie the one enabled last.
    VirtualCamera* LiveVirtualCamera();

private:
    struct VcamEntry {
        Handle<VirtualCamera> vcam;
        std::uint64_t stamp;
    };
    std::vector<Handle<Camera>> cameras_;
    std::vector<VcamEntry> vcams_;
    std::uint64_t nextStamp_ = 1;
};

}  // namespace eng
