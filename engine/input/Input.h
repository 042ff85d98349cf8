#pragma once
// Keyboard, pointer (mouse and touch) and gestures, as the game reads them during a frame.
// Screen coordinates are pixels with the origin at the bottom-left corner and y pointing up.
// Device events are fed in through InputInjector and become visible in the next frame's
// input phase, so every reader in a frame sees the same state.
#include <cstdint>
#include <functional>

#include <glm/glm.hpp>

#include "engine/input/KeyCode.h"

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    std::int64_t fingerId = 0;
    glm::vec2 position{0.f};
    glm::vec2 deltaPosition{0.f};  // movement since the last frame
    TouchPhase phase = TouchPhase::Began;
};

enum class GestureType {
    None,      // nothing on the screen
    Touch,     // fingers (or the primary mouse button) down, not moving yet
    Swipe,     // fingers moving together (a mouse drag is a one-finger swipe)
    PinchIn,   // two fingers closing (mouse wheel towards the user)
    PinchOut,  // two fingers spreading (mouse wheel away from the user)
};

struct Gesture {
    GestureType type = GestureType::None;
    int fingerCount = 0;
    glm::vec2 position{0.f};       // the pointer, or the centre of the fingers
    glm::vec2 deltaPosition{0.f};  // movement since the last frame, in pixels
    glm::vec2 startPosition{0.f};  // where the current touch or drag began
    float deltaPinch = 0.f;        // change of the finger distance since the last frame, pixels (≥ 0)
    bool fromMouse = false;
    // The press (or this frame's wheel) began on the UI: it belongs to the UI, so the type stays
    // None and no swipe or pinch is sent. The position fields still tell where the pointer is.
    bool onUi = false;
};

// The primary pointer (the mouse, or the first finger down) as one device event leaves it.
struct PointerSample {
    glm::vec2 position{0.f};
    bool pressed = false;   // primary button held / finger down
    bool present = true;    // false once the finger lifts or the mouse leaves the window
    bool canceled = false;  // the press was taken away (focus lost): a release that clicks nothing
    glm::vec2 scroll{0.f};  // wheel notches of this event
};
using PointerListener = std::function<void(const PointerSample&)>;
// Answers whether a screen point is on the UI (a raycast target is there).
using PointerClaim = std::function<bool(glm::vec2 screen)>;

using GestureHandler = std::function<void(const Gesture&)>;
using InputSubscription = std::uint64_t;

class Input {
public:
    static bool GetKey(KeyCode key);      // held
    static bool GetKeyDown(KeyCode key);  // went down this frame
    static bool GetKeyUp(KeyCode key);    // went up this frame
    static bool anyKey();
    static bool anyKeyDown();

    // Buttons: 0 primary, 1 secondary, 2 middle.
    static glm::vec2 mousePosition();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static glm::vec2 mouseScrollDelta();  // wheel notches this frame, y > 0 away from the user

    static int touchCount();
    // Touch by index in [0, touchCount()); an empty touch for a bad index.
    static Touch GetTouch(int index);
    // The first touch mirrors mouse button 0 and the mouse position (on by default).
    static bool simulateMouseWithTouches();
    static void SetSimulateMouseWithTouches(bool on);

    static const Gesture& currentGesture();
    // How many pixels of pinch one wheel notch is worth.
    static float wheelPinchPixels();
    static void SetWheelPinchPixels(float pixels);

    // Notifications, sent during the input phase of the frame in which the gesture happens.
    // `owner` is optional and lets UnsubscribeAll drop every subscription of one object.
    static InputSubscription OnPinchIn(GestureHandler handler, const void* owner = nullptr);
    static InputSubscription OnPinchOut(GestureHandler handler, const void* owner = nullptr);
    static InputSubscription OnSwipe(GestureHandler handler, const void* owner = nullptr);
    static void Unsubscribe(InputSubscription id);
    static void UnsubscribeAll(const void* owner);

    // The UI layer's hooks. The listener sees the primary pointer event by event, in order, as
    // the input phase applies them, so that a press and a release inside one frame still make a
    // click. The claim is asked where a press begins and where the wheel turns; a press it claims
    // makes no gesture until it ends, and a wheel it claims zooms nothing. Either may be empty.
    static void SetPointerListener(PointerListener listener);
    static void SetPointerClaim(PointerClaim claim);
    // The current press (mouse or fingers) began on the UI.
    static bool pressOnUi();
};

// Plays device input into the engine: the window layer forwards its events here and tests script
// input frame by frame. Events queue up and apply, in order, at the next input phase.
class InputInjector {
public:
    static void KeyDown(KeyCode key);
    static void KeyUp(KeyCode key);
    static void MouseMove(glm::vec2 position);
    static void MouseButtonDown(int button);
    static void MouseButtonUp(int button);
    static void Wheel(glm::vec2 notches);
    static void TouchDown(std::int64_t fingerId, glm::vec2 position);
    static void TouchMove(std::int64_t fingerId, glm::vec2 position);
    static void TouchUp(std::int64_t fingerId);
    // The mouse left the window: nothing is hovered any more.
    static void MouseLeave();
    // Lets go of every key, button and finger (focus lost, window hidden).
    static void ReleaseAll();
};

}  // namespace eng
