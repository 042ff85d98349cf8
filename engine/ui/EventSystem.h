#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/ui/PointerEvents.h"

namespace eng {

class GameObject;
class UISystem;

// One sample of the primary pointer (the mouse, or the first finger).
struct PointerState {
    glm::vec2 position{0.f};  // screen pixels, origin at the lower left
    bool pressed = false;     // button held / finger down
    // False once there is no pointer to hover with (the finger lifted, the mouse left the
    // window). A release sample may already say false: its position still decides the click.
    bool present = true;
    glm::vec2 scrollDelta{0.f};  // wheel movement in this sample
    // The press was taken away (the window lost focus): this release ends it without a click.
    bool canceled = false;
};

// Turns pointer samples into UI events: enter and exit as the pointer moves over objects, down,
// up and click, the begin/drag/end of a drag and the drop at its end, and wheel scrolls. Samples
// fed during a frame are processed in order in the UI events phase, so a press and release that
// both fall between two frames still make a click; with no new sample the last one is tested
// again, so that elements moving under a still pointer get their enter and exit.
class EventSystem {
public:
    static EventSystem& Current();

    void Feed(const PointerState& state);
    // Called by the UI system each frame.
    void Process(UISystem& ui);
    // Forgets the pointer's targets without sending anything (scene changes, tests).
    void Reset();

    // Movement, in pixels from the press, before a press becomes a drag.
    float dragThreshold = 10.f;

    // The deepest UI object the pointer is over, or nullptr.
    GameObject* hoveredObject() const { return data_.pointerEnter.Get(); }
    bool IsPointerOverUI() const { return hoveredObject() != nullptr; }
    const PointerEventData& pointer() const { return data_; }
    const PointerState& lastState() const { return last_; }

private:
    void ProcessSample(UISystem& ui, const PointerState& s, bool fresh);
    void UpdateHover(GameObject* target);
    void Release(const Handle<GameObject>& hit);

    std::vector<PointerState> queue_;
    PointerState last_{glm::vec2(0.f), false, false, glm::vec2(0.f)};
    PointerEventData data_;
    std::vector<Handle<GameObject>> hovered_;  // deepest first
};

}  // namespace eng
