#pragma once
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace eng {

// Runs its click listeners when pressed and released over it while interactable.
class Button : public Selectable, public IPointerClickHandler {
    ENG_COMPONENT(Button)
public:
    UIEvent<> onClick;

    static void Reflect(auto& f) { f.template Base<Selectable>(); }

    // A click as the pointer makes it: nothing when the button is off or not interactable.
    void Press();
    void OnPointerClick(PointerEventData& e) override;
};

}  // namespace eng
