/*
 * Independent helpers for scene objects, UI rectangles, debug lines and screenshots, with no state
 * shared between them. Null transforms and dead handles are passed over without a message.
 * CaptureScreenshot2 is the only one that suspends.
 */
#include "game/util/FuncUtil.h"

#include "engine/async/Awaitables.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace game::FuncUtil {

void DestroyTransformList(std::vector<eng::Handle<eng::Transform>>& list) {
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (eng::Transform* t = it->Get()) eng::Destroy(t->gameObject());
    list.clear();
}

void DestroyObjectList(std::vector<eng::Handle<eng::GameObject>>& list) {
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (eng::GameObject* go = it->Get()) eng::Destroy(go);
    list.clear();
}

// The name is compared whole and exactly, so a path such as "Root/Panel" is not followed step by
// step. The first match ends the search, and later siblings are not visited.
eng::Transform* FindChild(eng::Transform* parent, std::string_view childName) {
    if (!parent) return nullptr;
    if (parent->gameObject() && parent->gameObject()->name() == childName) return parent;
    for (int i = 0; i < parent->childCount(); ++i)
        if (eng::Transform* found = FindChild(parent->GetChild(i), childName)) return found;
    return nullptr;
}

// With a screen height of 2400 and a safe height of 2300, a y of 500 becomes 400. The shift is
// relative to the current position, so a second call moves the element down again.
void SetSafeArea(eng::RectTransform& ui, float screenHeight, float safeAreaHeight) {
    glm::vec3 p = ui.position();
    p.y -= screenHeight - safeAreaHeight;
    ui.SetPosition(p);
}

void StretchOutLine(eng::RectTransform& rect) {
    // With the anchors on the parent's corners, the size delta is the difference from the parent's
    // size, so zero makes both equal.
    rect.SetAnchors({0.f, 0.f}, {1.f, 1.f});
    rect.SetSizeDelta({0.f, 0.f});
    rect.SetAnchoredPosition({0.f, 0.f});
}

void StretchOutLine(eng::Transform& transform) {
    if (auto* rect = dynamic_cast<eng::RectTransform*>(&transform)) StretchOutLine(*rect);
}

void DisableRaycastTarget(eng::Transform* transform) {
    if (!transform) return;
    std::vector<eng::Graphic*> graphics;
    transform->gameObject()->GetComponentsInChildren<eng::Graphic>(graphics, true);
    for (eng::Graphic* g : graphics) g->raycastTarget = false;
}

void DrawCross(const glm::vec3& center, const glm::vec4& col, float length, float duration) {
    eng::DebugLines& lines = eng::RenderSystem::Get().debugLines();
    for (const glm::vec3 axis :
         {glm::vec3(1.f, 0.f, 0.f), glm::vec3(0.f, 1.f, 0.f), glm::vec3(0.f, 0.f, 1.f)})
        lines.Add(center + axis * length, center - axis * length, col, duration, true);
}

// The callback is taken by value so that it lives in the coroutine across the wait; a reference
// could dangle by the end of the frame.
eng::Task<void> CaptureScreenshot2(std::function<void(std::shared_ptr<eng::Sprite>)> onCapture) {
    co_await eng::EndOfFrame{};
    std::string error;
    std::shared_ptr<eng::Texture> texture = eng::RenderSystem::Get().backend().CaptureFrame(error);
    std::shared_ptr<eng::Sprite> sprite;
    if (texture) {
        sprite = std::make_shared<eng::Sprite>();
        sprite->texture = std::move(texture);
        sprite->pivot = {0.5f, 0.5f};
        sprite->pixelsPerUnit = 100.f;
    } else {
        eng::Log::Warning("CaptureScreenshot2: cannot capture the screen: " + error);
    }
    if (onCapture) onCapture(std::move(sprite));
}

}  // namespace game::FuncUtil
