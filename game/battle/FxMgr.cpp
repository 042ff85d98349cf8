#include "game/battle/FxMgr.h"

#include "engine/anim/Tween.h"
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/resources/ResPoolMgr.h"

namespace game {

eng::Camera* FxMgr::tempCam() const {
    return _tempCam.Get();
}

void FxMgr::LoadResAsync_HudText() {
    ResPoolMgr::Instance().InitPool(_hudText, 5);
}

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
    eng::Handle<eng::GameObject> go = ResPoolMgr::Instance().Spawn(_hudText);
    if (!go) return;
    if (auto* label = go->GetComponent<eng::Text>()) label->SetText(content);
    eng::Transform* t = go->transform();
    t->SetPosition(showPos);
    if (eng::Camera* cam = _tempCam.Get()) t->SetRotation(cam->transform()->rotation());
    go->SetActive(true);
    eng::tween::Move(t, t->position() + t->up() * 10.f, 2.f).OnComplete([go] {
        ResPoolMgr::Instance().Despawn(go);
    });
}

}  // namespace game
