#pragma once
// Pointer events of the UI and the interfaces components implement to receive them. The event
// system hit-tests the topmost raycast target under the pointer and calls, on that object or the
// nearest ancestor that has one, the active and enabled components that implement the interface.
#include <glm/glm.hpp>

#include "engine/core/Object.h"

namespace eng {

class GameObject;

// What the pointer did, handed to every handler. Object references are only valid during the
// call that receives it (read them through the handles).
struct PointerEventData {
    glm::vec2 position{0.f};       // screen pixels, origin at the lower left
    glm::vec2 delta{0.f};          // movement since the previous sample
    glm::vec2 pressPosition{0.f};  // where the current press began
    glm::vec2 scrollDelta{0.f};
    Handle<GameObject> pointerCurrentRaycast;  // topmost raycast target under the pointer
    Handle<GameObject> pointerPressRaycast;    // the target under the pointer when the press began
    Handle<GameObject> pointerEnter;           // deepest object the pointer is over
    Handle<GameObject> pointerPress;           // the object that took the press (down or click handler)
    Handle<GameObject> pointerDrag;            // the object that takes the drag
    bool pressed = false;
    bool dragging = false;
    bool eligibleForClick = false;
    bool useDragThreshold = true;
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
// A press and a release on the same object, not turned into a drag of another object.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
// Sent at the press to the object that would take a drag (lists stop their coasting here).
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
// Sent to the object under the pointer when a drag ends there.
class IDropHandler {
public:
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData& e) = 0;
};
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e) = 0;
};

}  // namespace eng
