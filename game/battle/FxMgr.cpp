/*
 * Shows floating money texts that rise and fade, each on a pooled copy. The pool has to be
 * prepared with LoadResAsync_HudText, and each spawn first makes sure a camera is cached, because
 * the text copies its rotation. Two tweens then run side by side: the move gives the copy back
 * when it ends, the other only fades the label. The coin sound is rate-limited apart from the
 * texts.
 */
#include "game/battle/FxMgr.h"

#include "engine/anim/Tween.h"
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "game/resources/ResPoolMgr.h"
#include "game/resources/SOUND_NAME.h"
#include "game/resources/SoundMgr.h"

namespace game {

eng::Camera* FxMgr::camera() const {
    return _tempCam.Get();
}

void FxMgr::LoadResAsync_HudText() {
    ResPoolMgr::Instance().InitPool(std::string(_hudText), kHudTextCapacity);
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
    eng::Handle<eng::GameObject> obj = ResPoolMgr::Instance().Spawn(std::string(_hudText));
    eng::GameObject* go = obj.Get();
    if (!go) return;
    auto* label = go->GetComponent<eng::Text>();
    if (label) {
        label->SetText(content);
        // A copy comes back from its last fade invisible.
        label->SetAlpha(1.f);
    }
    eng::Transform* t = go->transform();
    t->SetPosition(showPos);
    // Turned before the move is built, because the rise follows the text's own up axis, which is
    // then the camera's.
    if (eng::Camera* cam = _tempCam.Get()) t->SetRotation(cam->transform()->rotation());
    go->SetActive(true);
    eng::tween::Move(t, t->position() + t->up() * kHudTextRise, kHudTextSeconds).OnComplete([obj] {
        ResPoolMgr::Instance().Despawn(obj);
    });
    if (label) {
        // With 2 seconds and a fade from 0.5, the fade waits 1 s and lasts 0.9 s, ending at 1.9 s.
        const eng::Handle<eng::Text> text(label);
        // Done a little before the copy goes back to its pool.
        eng::tween::Value(1.f, 0.f, kHudTextSeconds * (1.f - kHudTextFadeFrom) - 0.1f, [text](float a) {
            if (eng::Text* l = text.Get()) l->SetAlpha(a);
        }).SetDelay(kHudTextSeconds * kHudTextFadeFrom);
    }
    const double now = eng::Time::unscaledTime();
    // A negative time means no sound has played yet. After one at 10.0 s, a text at 10.2 s is
    // silent and one at 10.25 s sounds again.
    if (SoundMgr::HasInstance() && (_lastCoinSound < 0.0 || now - _lastCoinSound >= kCoinSoundGap)) {
        _lastCoinSound = now;
        SoundMgr::Instance().playEffect(std::string(SOUND_NAME::BONUS_EFFECT));
    }
}

}  // namespace game
