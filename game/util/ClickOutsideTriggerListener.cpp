/*
 * Pointer events keep _enter up to date, and Update polls the primary button against it to decide
 * whether a press fell outside.
 */
#include "game/util/ClickOutsideTriggerListener.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/input/Input.h"

namespace game {

ENG_REGISTER_COMPONENT(ClickOutsideTriggerListener);

void ClickOutsideTriggerListener::SetOnClickOutside(std::function<void()> callback) {
    _onClickOutside = std::move(callback);
    _enter = false;
}

void ClickOutsideTriggerListener::OnPointerEnter(eng::PointerEventData&) {
    _enter = true;
}
void ClickOutsideTriggerListener::OnPointerExit(eng::PointerEventData&) {
    _enter = false;
}

void ClickOutsideTriggerListener::Update() {
    if (!_onClickOutside) return;
    if (_enter) {
        // Cleared on release, not on press, so the press that begins a click on the element is not
        // taken for one outside.
        if (eng::Input::GetMouseButtonUp(0)) _enter = false;
    } else if (eng::Input::GetMouseButtonDown(0)) {
        auto call = _onClickOutside;  // the callback may replace itself
        call();
    }
}

}  // namespace game
