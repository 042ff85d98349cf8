#pragma once
#include <glm/glm.hpp>

#include "engine/core/Transform.h"

namespace eng {

class GameObject;
class Canvas;

// An axis-aligned rectangle: (x, y) is the lower-left corner.
struct Rect {
    float x = 0.f;
    float y = 0.f;
    float width = 0.f;
    float height = 0.f;

    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Lower and left edges belong to the rectangle, upper and right ones do not, so that two
    // rectangles side by side never both contain a point on their shared edge.
    bool Contains(glm::vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Placement of a UI element inside its parent rectangle.
//
// The anchors are fractions of the parent rectangle; the element's reference point (its pivot)
// sits at the anchor point plus the anchored position; its size is the anchors' span of the parent
// plus sizeDelta. The plain transform's localPosition is kept in step: the setters below move the
// element (and re-place everything under it) at once, and moving the transform directly (a tween,
// SetParent keeping the world placement) is taken into the anchored position when it is next
// read. A new parent shows in localPosition after the next geometry query or UI frame.
class RectTransform : public Transform {
    ENG_COMPONENT(RectTransform)
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    glm::vec2 anchorMin() const { return anchorMin_; }
    glm::vec2 anchorMax() const { return anchorMax_; }
    glm::vec2 pivot() const { return pivot_; }
    glm::vec2 sizeDelta() const { return sizeDelta_; }
    glm::vec2 anchoredPosition() const;
    void SetAnchorMin(glm::vec2 v);
    void SetAnchorMax(glm::vec2 v);
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    void SetPivot(glm::vec2 v);
    void SetSizeDelta(glm::vec2 v);
    void SetAnchoredPosition(glm::vec2 v);
    // All five at once (one re-placement of the subtree instead of five).
    void SetPlacement(glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 anchoredPosition,
                      glm::vec2 sizeDelta);

    // The rectangle in the element's own space (the pivot is the origin).
    Rect rect();
    // The rectangle the anchors refer to, in the parent's space. A root canvas' parent rectangle
    // is the screen; an element that hangs under no rectangle has an empty one at its origin.
    Rect parentRect();

    // Lower-left and upper-right corners relative to the anchors (what a stretched element is
    // inset by).
    glm::vec2 offsetMin();
    glm::vec2 offsetMax();
    void SetOffsetMin(glm::vec2 v);
    void SetOffsetMax(glm::vec2 v);

    // Makes the element `size` wide (or high) with its current anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    void SetSize(glm::vec2 size);

    // Corners in world space in the order lower-left, upper-left, upper-right, lower-right.
    // Under a screen-overlay canvas world space is screen pixels, origin at the lower left.
    void GetWorldCorners(glm::vec3 (&out)[4]);
    void GetLocalCorners(glm::vec3 (&out)[4]);

    // Where the ray meets the element's plane, in the element's own space. False when the ray runs
    // along the plane.
    bool RayToLocalPoint(glm::vec3 origin, glm::vec3 dir, glm::vec2& local, float* distance = nullptr);
    // For elements of screen-overlay canvases: the screen point in the element's own space.
    bool ScreenPointToLocalPoint(glm::vec2 screen, glm::vec2& local);
    bool ContainsScreenPoint(glm::vec2 screen);

    // Brings this element and its ancestors up to date.
    void UpdateLayout();
    // Updates this element and everything below it (parents must be current).
    void UpdateLayoutRecursive();

    // The object's RectTransform, replacing its plain transform if needed.
    static RectTransform* Ensure(GameObject& go);

private:
    void SyncSelf();
    static void SyncSubtree(GameObject* go);
    // The canvas that drives this element's placement (a root screen-overlay canvas on this
    // object), or nullptr.
    Canvas* DrivingCanvas() const;

    glm::vec2 anchorMin_{0.5f, 0.5f};
    glm::vec2 anchorMax_{0.5f, 0.5f};
    glm::vec2 pivot_{0.5f, 0.5f};
    glm::vec2 anchoredPosition_{0.f, 0.f};
    glm::vec2 sizeDelta_{100.f, 100.f};
    Rect rect_{};
    Rect parentRect_{};
    glm::vec2 syncedLocal_{0.f};
    bool synced_ = false;
};

}  // namespace eng
