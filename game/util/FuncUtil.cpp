#include "game/util/FuncUtil.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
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

eng::Transform* FindChild(eng::Transform* parent, std::string_view childName) {
    if (!parent) return nullptr;
    if (parent->gameObject() && parent->gameObject()->name() == childName) return parent;
    for (int i = 0; i < parent->childCount(); ++i)
        if (eng::Transform* found = FindChild(parent->GetChild(i), childName)) return found;
    return nullptr;
}

void SetSafeArea(eng::RectTransform& ui, float screenHeight, float safeAreaHeight) {
    glm::vec3 p = ui.position();
    p.y -= screenHeight - safeAreaHeight;
    ui.SetPosition(p);
}

void StretchOutLine(eng::RectTransform& rect) {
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

}  // namespace game::FuncUtil
