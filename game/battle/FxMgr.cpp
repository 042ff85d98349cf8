#include "game/battle/FxMgr.h"

#include "engine/anim/Tween.h"
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "game/resources/ResPoolMgr.h"

namespace game {

eng::Camera* FxMgr::camera() const { return _tempCam.Get(); }

void FxMgr::LoadResAsync_HudText() { ResPoolMgr::Instance().InitPool(std::string(_hudText), kHudTextCapacity); }

void FxMgr::TryFindCamera() {
    if (_tempCam) return;
    eng::Camera* cam = eng::Camera::main();
    if (!cam) {
        const auto all = eng::Camera::allCameras();
        if (!all.empty()) cam = all.front();
    }
    _tempCam = cam;
}

void FxMgr::Spaw_HudText(const std::string& content, const glm::vec3& showPos) {
    TryFindCamera();
    eng::Handle<eng::GameObject> obj = ResPoolMgr::Instance().Spawn(std::string(_hudText));
    eng::GameObject* go = obj.Get();
    if (!go) return;
    if (auto* label = go->GetComponent<eng::Text>()) label->SetText(content);
    eng::Transform* t = go->transform();
    t->SetPosition(showPos);
    if (eng::Camera* cam = _tempCam.Get()) t->SetRotation(cam->transform()->rotation());
    go->SetActive(true);
    eng::tween::Move(t, t->position() + t->up() * kHudTextRise, kHudTextSeconds).OnComplete([obj] {
        ResPoolMgr::Instance().Despawn(obj);
    });
}

}  // namespace game
