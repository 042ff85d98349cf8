#pragma once
#include "engine/core/Component.h"

namespace eng {

class GameObject;

// Fades, locks or lets the pointer through a whole subtree of UI at once. Groups nest: alphas
// multiply and either switch turned off below a group is off for everything under it, up to a
// group that ignores its parents.
class CanvasGroup : public Component {
    ENG_COMPONENT(CanvasGroup)
public:
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    static void Reflect(auto& f) {
        f.Add("alpha", &CanvasGroup::alpha)
            .Add("interactable", &CanvasGroup::interactable)
            .Add("blocksRaycasts", &CanvasGroup::blocksRaycasts)
            .Add("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    }

    // What the enabled groups at and above `go` say.
    static float AlphaAt(const GameObject* go);
    static bool AllowsInteraction(const GameObject* go);
    static bool AllowsRaycasts(const GameObject* go);
};

}  // namespace eng
