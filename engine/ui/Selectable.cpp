/*
 * Pointer events set two flags, inside and down, and the selection state and its tint are worked
 * out from them on each query. Nothing derived is stored, so a change of interactability shows at
 * the next query.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace eng {

bool Selectable::IsInteractable() const {
    return interactable && CanvasGroup::AllowsInteraction(gameObject());
}

Selectable::SelectionState Selectable::currentSelectionState() const {
    // The order decides: disabled hides both flags. A press that slides off reads as Normal and
    // becomes Pressed again on return, since the down flag lasts until release.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown_ && pointerInside_) return SelectionState::Pressed;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

glm::vec4 Selectable::stateColor() const {
    switch (currentSelectionState()) {
        case SelectionState::Highlighted:
            return highlightedColor;
        case SelectionState::Pressed:
            return pressedColor;
        case SelectionState::Disabled:
            return disabledColor;
        case SelectionState::Normal:
            break;
    }
    return normalColor;
}

RectTransform* Selectable::rectTransform() const {
    return dynamic_cast<RectTransform*>(transform());
}

void Selectable::Awake() {
    RectTransform::Ensure(*gameObject());
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnDisable() {
    // Otherwise a widget enabled again could still show an old hover or press.
    pointerInside_ = false;
    pointerDown_ = false;
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
}
void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
}
void Selectable::OnPointerDown(PointerEventData&) {
    if (IsInteractable()) pointerDown_ = true;
}
void Selectable::OnPointerUp(PointerEventData&) {
    // Unlike the press, the release is taken even when not interactable, so the flag cannot stick.
    pointerDown_ = false;
}

}  // namespace eng
