#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace eng {

// A viewport onto a larger content rectangle that scrolls along either axis or both: dragged
// (with coasting after release), by the wheel, or set by normalized position. The content never
// leaves a gap inside the viewport; along an axis where it is no larger than the viewport it does
// not move.
class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
    ENG_COMPONENT(ScrollRect)
public:
    Handle<RectTransform> content;   // somewhere below the viewport
    Handle<RectTransform> viewport;  // the object's own rectangle when empty
    bool horizontal = true;
    bool vertical = true;
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of the coasting speed kept after one second
    float scrollSensitivity = 30.f;   // units per wheel step

    static void Reflect(auto& f) {
        f.Add("content", &ScrollRect::content)
            .Add("viewport", &ScrollRect::viewport)
            .Add("horizontal", &ScrollRect::horizontal)
            .Add("vertical", &ScrollRect::vertical)
            .Add("inertia", &ScrollRect::inertia)
            .Add("decelerationRate", &ScrollRect::decelerationRate)
            .Add("scrollSensitivity", &ScrollRect::scrollSensitivity);
    }

    RectTransform* viewportRect() const;

    // 0 with the content's left edge at the viewport's left, 1 with its right edge at the
    // viewport's right; 0 when the content is no wider than the viewport. Set values are kept in
    // 0..1, and setting works whether or not the axis takes drags.
    float horizontalNormalizedPosition();
    void SetHorizontalNormalizedPosition(float n);
    // 0 with the content's bottom at the viewport's bottom, 1 with its top at the top; 1 when the
    // content is no taller than the viewport.
    float verticalNormalizedPosition();
    void SetVerticalNormalizedPosition(float n);
    glm::vec2 normalizedPosition() { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    void SetNormalizedPosition(glm::vec2 n);

    glm::vec2 velocity() const { return velocity_; }
    void StopMovement() { velocity_ = glm::vec2(0.f); }

    void Awake() override;
    void Update() override;

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

private:
    // The content's and the viewport's extent along an axis, in the viewport's space. False
    // without a content or viewport.
    bool Extents(int axis, float& contentMin, float& contentSize, float& viewMin, float& viewSize);
    float NormalizedPosition(int axis);
    void SetNormalizedPosition(int axis, float n);
    // Moves the content by delta (viewport space) as far as the ends allow, along the axes
    // given; returns how far it went.
    glm::vec2 ScrollBy(glm::vec2 delta, bool alongX, bool alongY);
    void MoveContent(glm::vec2 delta);

    glm::vec2 velocity_{0.f};
    glm::vec2 dragMoved_{0.f};
    bool dragging_ = false;
};

}  // namespace eng
