#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

namespace eng {

class RectTransform;

// Base of the widgets the player presses. Tracks whether the pointer is over it and holding it,
// and whether it takes input at all (its own switch and the canvas groups above it).
class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler {
public:
    std::string_view TypeName() const override { return "Selectable"; }
    enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

    bool interactable = true;
    // The graphic that shows the state (tinted by the renderer); optional.
    Handle<Graphic> targetGraphic;
    // The target graphic's tint in each state, multiplied into its own colour.
    glm::vec4 normalColor{1.f, 1.f, 1.f, 1.f};
    glm::vec4 highlightedColor{0.96f, 0.96f, 0.96f, 1.f};
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.f};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    static void Reflect(auto& f) {
        f.Add("interactable", &Selectable::interactable)
            .Add("targetGraphic", &Selectable::targetGraphic)
            .Add("normalColor", &Selectable::normalColor)
            .Add("highlightedColor", &Selectable::highlightedColor)
            .Add("pressedColor", &Selectable::pressedColor)
            .Add("disabledColor", &Selectable::disabledColor);
    }

    // The tint of the current state.
    glm::vec4 stateColor() const;

    bool IsInteractable() const;
    SelectionState currentSelectionState() const;
    // Held down by the pointer, with the pointer still over it.
    bool isPressed() const { return IsInteractable() && pointerDown_ && pointerInside_; }
    bool isPointerInside() const { return pointerInside_; }

    RectTransform* rectTransform() const;

    void Awake() override;
    void OnDisable() override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

private:
    bool pointerInside_ = false;
    bool pointerDown_ = false;
};

}  // namespace eng
