#pragma once
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "game/framework/Singleton.h"

namespace eng {
class Camera;
}

namespace game {

// The effects manager: floating texts and effects, always through named pools.
class FxMgr : public Singleton<FxMgr> {
public:
    static constexpr std::string_view _hudText = "HudText";
    static constexpr int kHudTextCapacity = 5;
    static constexpr float kHudTextRise = 10.f;
    static constexpr float kHudTextSeconds = 2.f;

    // Prepares the pool of the world-space money text.
    void LoadResAsync_HudText();
    // Shows content as a text that rises from showPos, facing the camera, for two seconds.
    void Spaw_HudText(const std::string& content, const glm::vec3& showPos);
    // Keeps the cached camera while it exists; else the main camera, else any camera.
    void TryFindCamera();
    eng::Camera* camera() const;

private:
    eng::Handle<eng::Camera> _tempCam;
};

}  // namespace game
