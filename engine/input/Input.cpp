/*
 * Turns queued device events into per-frame input state, pointer samples and gestures.
 * InputInjector checks and queues events; nothing changes until the engine ticks the system in its
 * Input phase. Tick then clears the one-frame flags, applies the events in order, settles finger
 * movement, lets the front finger act as the mouse, decodes one gesture and calls its handlers.
 * Input reads the result, so its answers hold still between ticks. The claim callback decides at
 * the start of a press whether the UI owns it, which silences gestures until the release.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

constexpr int kMouseButtons = 3;
constexpr std::size_t kKeys = static_cast<std::size_t>(KeyCode::Count);
// Below this change of finger distance (pixels) two moving fingers count as a swipe.
constexpr float kPinchThreshold = 0.5f;

enum class EventKind : std::uint8_t {
    KeyDown,
    KeyUp,
    MouseMove,
    ButtonDown,
    ButtonUp,
    Wheel,
    TouchDown,
    TouchMove,
    TouchUp,
    ReleaseAll,
    MouseLeave
};

// One queued event. The code is a key or button number, finger is used by touch events alone, and
// value is a position or, for the wheel, notches.
struct Event {
    EventKind kind;
    int code = 0;
    std::int64_t finger = 0;
    glm::vec2 value{0.f};
};

struct TouchState {
    Touch touch;
    // Position at the start of the frame, from which the frame's movement is measured.
    glm::vec2 previous{0.f};
};

enum class Channel : std::uint8_t { PinchIn, PinchOut, Swipe };

struct Handler {
    InputSubscription id = 0;  // 0 once unsubscribed
    Channel channel;
    const void* owner;
    std::shared_ptr<const GestureHandler> fn;
};

bool ValidKey(KeyCode k) {
    const int i = static_cast<int>(k);
    // Zero is refused, which is why ReleaseAll can start its key loop at 1.
    return i > 0 && i < static_cast<int>(KeyCode::Count);
}

bool ValidButton(int b) {
    return b >= 0 && b < kMouseButtons;
}

// The per-engine input state. Lives only in this file: everything reaches it through Input and
// InputInjector.
class InputSystem : public EngineSystem {
public:
    explicit InputSystem(Engine& engine) {
        engine.AddToPhase(FramePhase::Input, this);
        // Room for ordinary frames without allocating; both lists can still grow past it.
        events_.reserve(64);
        touches_.reserve(10);
    }

    // The order matters: flags are cleared before events set new ones, movement is measured after
    // the last event, and gestures are decoded from the settled state before handlers hear of
    // them.
    void Tick(FramePhase) override {
        BeginFrame();
        for (const Event& e : events_) Apply(e);
        events_.clear();
        FinishTouches();
        SimulateMouse();
        Decode();
        Notify();
    }

    void Push(const Event& e) { events_.push_back(e); }

    // --- state read by Input ---
    std::array<bool, kKeys> held{}, down{}, up{};
    // Held flags last across frames, while the down and up flags last for one tick. A press and
    // release within one frame leaves held false but sets both of the others.
    std::array<bool, kMouseButtons> buttonHeld{}, buttonDown{}, buttonUp{};
    glm::vec2 mouse{0.f};
    glm::vec2 wheel{0.f};
    // In order of landing. A lifted finger stays until the next tick so that game code can see its
    // Ended or Canceled phase.
    std::vector<TouchState> touches_;
    Gesture gesture;
    bool simulateMouse = true;
    // Pinch distance in pixels that one wheel notch stands for.
    float wheelPixels = 60.f;

    PointerListener listener;
    PointerClaim claim;
    // Settled when the press starts and kept until it ends, so a drag that leaves the UI still
    // belongs to it.
    bool pressClaimed = false;

    InputSubscription Subscribe(Channel ch, GestureHandler fn, const void* owner) {
        // An empty handler gets id 0. Real ids start at 1 because the counter is raised before
        // use.
        if (!fn) return 0;
        handlers_.push_back({++lastId_, ch, owner, std::make_shared<const GestureHandler>(std::move(fn))});
        return lastId_;
    }
    void Unsubscribe(InputSubscription id) {
        for (auto& h : handlers_)
            if (h.id == id && id != 0) Drop(h);
        // Does nothing while Notify is calling handlers; the marked entry is then removed at the
        // end of that run.
        Compact();
    }
    void UnsubscribeAll(const void* owner) {
        // Handlers subscribed without an owner carry null, so a null here would drop all of those.
        if (!owner) return;
        for (auto& h : handlers_)
            if (h.owner == owner) Drop(h);
        Compact();
    }

private:
    void BeginFrame() {
        down.fill(false);
        up.fill(false);
        buttonDown.fill(false);
        buttonUp.fill(false);
        wheel = glm::vec2(0.f);
        gestureWheel_ = glm::vec2(0.f);
        // Taken before any event moves the mouse, so DecodeMouse can measure the whole frame's
        // drag.
        prevMouse_ = mouse;
        // Fingers lifted last frame are gone now; the others start the frame at rest.
        touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                      [](const TouchState& t) {
                                          return t.touch.phase == TouchPhase::Ended ||
                                                 t.touch.phase == TouchPhase::Canceled;
                                      }),
                       touches_.end());
        for (auto& t : touches_) {
            // Each remaining finger measures from here; a move later in this tick turns Stationary
            // into Moved.
            t.previous = t.touch.position;
            t.touch.phase = TouchPhase::Stationary;
        }
        mouseFromTouchDown_ = mouseFromTouchUp_ = false;
    }

    TouchState* FindTouch(std::int64_t id) {
        for (auto& t : touches_)
            if (t.touch.fingerId == id) return &t;
        return nullptr;
    }

    // Sends one pointer sample to the listener, if one is set. A sample with present false means
    // the pointer is no longer over the view, as after a finger lifts or the mouse leaves.
    void Emit(glm::vec2 position, bool pressed, bool present, glm::vec2 scroll = glm::vec2(0.f),
              bool canceled = false) {
        if (listener) listener(PointerSample{position, pressed, present, canceled, scroll});
    }
    // Without a claim callback nothing belongs to the UI.
    bool Claimed(glm::vec2 at) const { return claim && claim(at); }
    int ActiveTouches() const {
        int n = 0;
        for (const auto& t : touches_)
            if (t.touch.phase != TouchPhase::Ended && t.touch.phase != TouchPhase::Canceled) ++n;
        return n;
    }

    void Apply(const Event& e) {
        // Used for key and button events, whose codes PushKey and PushButton have checked, so the
        // array accesses below stay in range.
        const auto k = static_cast<std::size_t>(e.code);
        // While a finger leads, the fingers are the pointer; the mouse waits.
        const bool mouseLeads = !hasPrimary_;
        switch (e.kind) {
            case EventKind::KeyDown:
                // A key that repeats while held does not raise the down flag again.
                if (!held[k]) {
                    held[k] = true;
                    down[k] = true;
                }
                break;
            case EventKind::KeyUp:
                // A release without a known press is ignored, so up flags come from keys that were
                // held.
                if (held[k]) {
                    held[k] = false;
                    up[k] = true;
                }
                break;
            case EventKind::MouseMove:
                mouse = e.value;
                if (mouseLeads) Emit(mouse, buttonHeld[0], true);
                break;
            case EventKind::MouseLeave:
                // The button stays held, so a drag can leave the view and come back.
                if (mouseLeads) Emit(mouse, buttonHeld[0], false);
                break;
            case EventKind::ButtonDown:
                if (!buttonHeld[k]) {
                    buttonHeld[k] = true;
                    buttonDown[k] = true;
                    if (k == 0) {
                        // Recorded even while a finger leads, because DecodeMouse reports it as
                        // the start of the drag.
                        dragStart_ = mouse;
                        if (mouseLeads) {
                            // Asked before the sample goes out, so pressOnUi is already right when
                            // the listener hears of the press.
                            pressClaimed = Claimed(mouse);
                            Emit(mouse, true, true);
                        }
                    }
                }
                break;
            case EventKind::ButtonUp:
                if (buttonHeld[k]) {
                    buttonHeld[k] = false;
                    buttonUp[k] = true;
                    if (k == 0 && mouseLeads) {
                        pressClaimed = false;
                        Emit(mouse, false, true);
                    }
                }
                break;
            case EventKind::Wheel:
                wheel += e.value;
                // A wheel turned over the UI scrolls it and zooms nothing.
                if (!Claimed(mouse)) gestureWheel_ += e.value;
                // Sent even while a finger leads, unlike the other mouse samples.
                Emit(mouse, buttonHeld[0], true, e.value);
                break;
            case EventKind::TouchDown:
                if (TouchState* known = FindTouch(e.finger)) {
                    // A repeated down for a finger we track: treat it as a move.
                    MoveTouch(*known, e.value);
                    if (hasPrimary_ && primaryFinger_ == e.finger) Emit(e.value, true, true);
                } else {
                    TouchState added;
                    added.touch.fingerId = e.finger;
                    added.touch.position = added.previous = e.value;
                    added.touch.phase = TouchPhase::Began;
                    // Counted before the new finger is added. Fingers lifted earlier in this tick
                    // do not count, although they are still in the list.
                    const bool first = ActiveTouches() == 0;
                    touches_.push_back(added);
                    // Just the front finger drives the simulated mouse. One that lands while
                    // another entry remains, even a lifted one, does not press the button.
                    if (touches_.size() == 1) mouseFromTouchDown_ = true;
                    if (first) {
                        // The first finger down leads the pointer until it lifts.
                        hasPrimary_ = true;
                        primaryFinger_ = e.finger;
                        pressClaimed = Claimed(e.value);
                        Emit(e.value, true, true);
                    }
                }
                break;
            case EventKind::TouchMove:
                // Moves of a finger that was never reported down are dropped.
                if (TouchState* t = FindTouch(e.finger)) {
                    MoveTouch(*t, e.value);
                    if (hasPrimary_ && primaryFinger_ == e.finger) Emit(e.value, true, true);
                }
                break;
            case EventKind::TouchUp:
                if (TouchState* t = FindTouch(e.finger)) {
                    // Checking the phase keeps a second up for the same finger from flagging
                    // another release.
                    if (t->touch.phase != TouchPhase::Ended && &touches_.front() == t)
                        mouseFromTouchUp_ = true;
                    t->touch.phase = TouchPhase::Ended;
                    if (hasPrimary_ && primaryFinger_ == e.finger) {
                        // No other finger takes over. With A leading and B also down, lifting A
                        // leaves no leader until B lifts too and a new finger lands.
                        hasPrimary_ = false;
                        // A lifted finger hovers nowhere, so the release sample is also the
                        // pointer's departure.
                        Emit(t->touch.position, false, false);
                    }
                    // The claim lasts while any finger of the press stays down.
                    if (ActiveTouches() == 0) pressClaimed = false;
                }
                break;
            case EventKind::ReleaseAll:
                // The canceled sample goes out before the held flags are cleared, since the choice
                // between finger and mouse depends on them.
                if (hasPrimary_) {
                    const TouchState* t = FindTouch(primaryFinger_);
                    // Marked as canceled so the listener can end the press without taking it for a
                    // click.
                    Emit(t ? t->touch.position : mouse, false, false, glm::vec2(0.f), true);
                    hasPrimary_ = false;
                } else if (buttonHeld[0]) {
                    Emit(mouse, false, true, glm::vec2(0.f), true);
                }
                pressClaimed = false;
                for (std::size_t i = 1; i < kKeys; ++i)
                    if (held[i]) {
                        held[i] = false;
                        // Ends as an ordinary release, so code that waits for the up flag is not
                        // left hanging.
                        up[i] = true;
                    }
                for (int b = 0; b < kMouseButtons; ++b)
                    if (buttonHeld[static_cast<std::size_t>(b)]) {
                        buttonHeld[static_cast<std::size_t>(b)] = false;
                        buttonUp[static_cast<std::size_t>(b)] = true;
                    }
                for (auto& t : touches_) {
                    if (&t == &touches_.front() && t.touch.phase != TouchPhase::Canceled &&
                        t.touch.phase != TouchPhase::Ended)
                        mouseFromTouchUp_ = true;
                    // Left in the list for this frame, then removed by the next BeginFrame.
                    t.touch.phase = TouchPhase::Canceled;
                }
                break;
        }
    }

    static void MoveTouch(TouchState& t, glm::vec2 pos) {
        t.touch.position = pos;
        // A finger that lands and moves in the same frame stays Began, so its start is not hidden
        // from readers.
        if (t.touch.phase == TouchPhase::Stationary) t.touch.phase = TouchPhase::Moved;
    }

    void FinishTouches() {
        for (auto& t : touches_) {
            if (t.touch.phase == TouchPhase::Began) {
                // A new finger has no earlier position, so moves made in its first frame count as
                // part of landing.
                t.touch.deltaPosition = glm::vec2(0.f);
                t.previous = t.touch.position;
            } else {
                // Covers all moves of the frame together: from x 10 to 14 and back to 12 gives 2.
                t.touch.deltaPosition = t.touch.position - t.previous;
                // Moves that cancel out, such as 10 to 14 to 10, count as resting.
                if (t.touch.phase == TouchPhase::Moved && t.touch.deltaPosition == glm::vec2(0.f))
                    t.touch.phase = TouchPhase::Stationary;
            }
        }
    }

    // Writes the mouse state directly and sends no pointer samples, because Apply has already
    // reported the finger to the listener.
    void SimulateMouse() {
        if (!simulateMouse || touches_.empty()) return;
        mouse = touches_.front().touch.position;
        // The press is handled before the release, so a tap that begins and ends within one frame
        // sets both the down and the up flag.
        if (mouseFromTouchDown_ && !buttonHeld[0]) {
            buttonHeld[0] = true;
            buttonDown[0] = true;
        }
        if (mouseFromTouchUp_ && buttonHeld[0]) {
            buttonHeld[0] = false;
            buttonUp[0] = true;
        }
    }

    // Any finger in the list, even one just lifted, takes precedence over the mouse. Starting from
    // a fresh Gesture means that nothing of the last frame lingers.
    void Decode() {
        Gesture g;
        if (!touches_.empty()) {
            DecodeTouches(g);
            // The UI owns this press: the finger count and position are still reported, but type
            // None keeps the handlers from being called.
            if (pressClaimed && g.fingerCount > 0) {
                g.type = GestureType::None;
                g.deltaPosition = glm::vec2(0.f);
                g.deltaPinch = 0.f;
                g.onUi = true;
            }
        } else {
            DecodeMouse(g);
        }
        // Anything but a swipe ends the running one, so fingers that rest after a pinch read as
        // Touch.
        if (g.type != GestureType::Swipe) swipeFingers_ = 0;
        gesture = g;
    }

    void DecodeTouches(Gesture& g) {
        int n = 0;
        bool began = false;
        glm::vec2 centre(0.f), delta(0.f);
        const TouchState* first = nullptr;
        const TouchState* second = nullptr;
        for (const auto& t : touches_) {
            // Lifted fingers would drag the centre towards places nobody touches any more.
            if (t.touch.phase == TouchPhase::Ended || t.touch.phase == TouchPhase::Canceled) continue;
            ++n;
            began = began || t.touch.phase == TouchPhase::Began;
            centre += t.touch.position;
            delta += t.touch.deltaPosition;
            if (!first)
                first = &t;
            else if (!second)
                second = &t;
        }
        if (n == 0) return;  // the last fingers lifted this frame
        centre /= static_cast<float>(n);
        delta /= static_cast<float>(n);
        g.fingerCount = n;
        g.position = centre;
        // Also true when a finger lifts: with fingers at x 0 and 100 the centre is 50, and losing
        // the second moves it to 0, so the start point is taken anew.
        if (began || n != touchCountAtStart_) {
            // A finger joined: the gesture starts again from here, without a jump.
            touchCountAtStart_ = n;
            touchStart_ = centre;
            g.type = GestureType::Touch;
            g.startPosition = touchStart_;
            return;
        }
        g.startPosition = touchStart_;
        // The first two fingers by order of landing decide the pinch; further ones affect just the
        // centre and the mean movement.
        if (n >= 2) {
            const float now = glm::length(first->touch.position - second->touch.position);
            const float before = glm::length(first->previous - second->previous);
            const float change = now - before;
            // One finger moving 10 pixels away from a still one changes the distance by 10 and the
            // mean by 5, so it is a pinch. Two fingers both moving 10 to the right change the
            // distance by 0 and fall through to the swipe.
            if (std::abs(change) > kPinchThreshold && std::abs(change) >= glm::length(delta)) {
                g.type = change < 0.f ? GestureType::PinchIn : GestureType::PinchOut;
                g.deltaPinch = std::abs(change);
                return;
            }
        }
        // A swipe that pauses stays a swipe with zero movement as long as the same number of
        // fingers is down.
        if (delta != glm::vec2(0.f) || swipeFingers_ == n) {
            g.type = GestureType::Swipe;
            g.deltaPosition = delta;
            swipeFingers_ = n;
        } else {
            g.type = GestureType::Touch;
        }
    }

    void DecodeMouse(Gesture& g) {
        // The next finger then counts as a new start, whatever the last touch gesture held.
        touchCountAtStart_ = 0;
        g.fromMouse = true;
        g.position = mouse;
        // The vertical wheel stands in for two fingers and wins over a drag. At 60 pixels a notch,
        // a turn of -1 becomes a PinchIn of 60; sideways turns are ignored.
        if (gestureWheel_.y != 0.f) {
            g.type = gestureWheel_.y < 0.f ? GestureType::PinchIn : GestureType::PinchOut;
            g.fingerCount = 2;
            g.deltaPinch = std::abs(gestureWheel_.y) * wheelPixels;
            g.startPosition = mouse;
            return;
        }
        if (!buttonHeld[0]) {
            g.onUi = wheel.y != 0.f;  // the UI took the whole wheel
            return;
        }
        g.fingerCount = 1;
        g.startPosition = dragStart_;
        // A press on the UI reports its finger and start point but keeps type None.
        if (pressClaimed) {
            g.onUi = true;
            return;
        }
        const glm::vec2 d = mouse - prevMouse_;
        // The frame of the press is a Touch even if the mouse also moved in it.
        if (buttonDown[0]) {
            g.type = GestureType::Touch;
        } else if (d != glm::vec2(0.f) || swipeFingers_ == 1) {
            // As with fingers, a drag that stands still goes on as a swipe until the button is
            // released.
            g.type = GestureType::Swipe;
            g.deltaPosition = d;
            swipeFingers_ = 1;
        } else {
            g.type = GestureType::Touch;
        }
    }

    // Calls the handlers of the decoded gesture, in the order in which they subscribed.
    void Notify() {
        Channel ch;
        switch (gesture.type) {
            case GestureType::PinchIn:
                ch = Channel::PinchIn;
                break;
            case GestureType::PinchOut:
                ch = Channel::PinchOut;
                break;
            case GestureType::Swipe:
                ch = Channel::Swipe;
                break;
            default:
                // Touch and None have no channel; game code reads them through currentGesture.
                return;
        }
        // Handlers may subscribe or unsubscribe while we call them: new ones wait for the next
        // gesture, dropped ones are skipped, and the list is compacted afterwards.
        const Gesture g = gesture;
        ++dispatching_;
        // Fixed before the loop, so handlers added during a call lie beyond it. Indexes stay
        // usable when the vector grows, where iterators would not.
        const std::size_t n = handlers_.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (handlers_[i].id == 0 || handlers_[i].channel != ch) continue;
            // Held here: the handler may drop itself, or grow the list, while it runs.
            const std::shared_ptr<const GestureHandler> fn = handlers_[i].fn;
            try {
                (*fn)(g);
            } catch (const std::exception& ex) {
                // Logged and passed over, so one failing handler does not keep the others from
                // hearing of the gesture.
                Log::Error(std::string("Gesture handler failed: ") + ex.what());
            }
        }
        --dispatching_;
        Compact();
    }

    // Just marks the entry; erasing it is left to Compact.
    static void Drop(Handler& h) { h.id = 0; }
    void Compact() {
        // Erasing now would shift entries under the index of the running loop, which would then
        // skip some.
        if (dispatching_) return;
        handlers_.erase(
            std::remove_if(handlers_.begin(), handlers_.end(), [](const Handler& h) { return h.id == 0; }),
            handlers_.end());
    }

    std::vector<Event> events_;
    std::vector<Handler> handlers_;
    // Counts up and never steps back, so an old id does not name a newer handler.
    InputSubscription lastId_ = 0;
    // A counter, not a flag, so that an inner run ending does not permit erasing under an outer
    // one.
    int dispatching_ = 0;
    glm::vec2 prevMouse_{0.f};
    glm::vec2 gestureWheel_{0.f};  // the part of the wheel the UI did not take
    glm::vec2 dragStart_{0.f};
    std::int64_t primaryFinger_ = 0;
    bool hasPrimary_ = false;
    glm::vec2 touchStart_{0.f};
    // Finger count of the running touch gesture; a different count starts a new one.
    int touchCountAtStart_ = 0;
    // Finger count of the running swipe, or 0 when there is none. The mouse counts as one finger.
    int swipeFingers_ = 0;
    bool mouseFromTouchDown_ = false;
    bool mouseFromTouchUp_ = false;
};

// For setters, subscriptions and injected events, which need an engine to act on.
InputSystem& Sys() {
    return Engine::Get().System<InputSystem>();
}
// For readers and unsubscribing, which must also work before an engine exists and after it is
// gone.
InputSystem* SysIfAny() {
    return Engine::Exists() ? &Engine::Get().System<InputSystem>() : nullptr;
}

std::size_t KeyIndex(KeyCode k) {
    return static_cast<std::size_t>(k);
}

void PushKey(EventKind kind, KeyCode key) {
    // Checked here, before queuing, because Apply uses the code as an array index unchecked.
    if (!ValidKey(key)) {
        Log::Warning("Input: key code " + std::to_string(static_cast<int>(key)) + " ignored");
        return;
    }
    Sys().Push({kind, static_cast<int>(key), 0, {}});
}

void PushButton(EventKind kind, int button) {
    if (!ValidButton(button)) {
        Log::Warning("Input: mouse button " + std::to_string(button) + " ignored");
        return;
    }
    Sys().Push({kind, button, 0, {}});
}

// Gives currentGesture something lasting to refer to when there is no engine.
const Gesture kNoGesture{};

}  // namespace

bool Input::GetKey(KeyCode key) {
    InputSystem* s = SysIfAny();
    return s && ValidKey(key) && s->held[KeyIndex(key)];
}
bool Input::GetKeyDown(KeyCode key) {
    InputSystem* s = SysIfAny();
    return s && ValidKey(key) && s->down[KeyIndex(key)];
}
bool Input::GetKeyUp(KeyCode key) {
    InputSystem* s = SysIfAny();
    return s && ValidKey(key) && s->up[KeyIndex(key)];
}
// Mouse buttons count as keys here, and so does a finger that simulates the left button.
bool Input::anyKey() {
    InputSystem* s = SysIfAny();
    if (!s) return false;
    for (int b = 0; b < kMouseButtons; ++b)
        if (s->buttonHeld[static_cast<std::size_t>(b)]) return true;
    return std::find(s->held.begin(), s->held.end(), true) != s->held.end();
}
bool Input::anyKeyDown() {
    InputSystem* s = SysIfAny();
    if (!s) return false;
    for (int b = 0; b < kMouseButtons; ++b)
        if (s->buttonDown[static_cast<std::size_t>(b)]) return true;
    return std::find(s->down.begin(), s->down.end(), true) != s->down.end();
}

glm::vec2 Input::mousePosition() {
    InputSystem* s = SysIfAny();
    return s ? s->mouse : glm::vec2(0.f);
}
bool Input::GetMouseButton(int b) {
    InputSystem* s = SysIfAny();
    return s && ValidButton(b) && s->buttonHeld[static_cast<std::size_t>(b)];
}
bool Input::GetMouseButtonDown(int b) {
    InputSystem* s = SysIfAny();
    return s && ValidButton(b) && s->buttonDown[static_cast<std::size_t>(b)];
}
bool Input::GetMouseButtonUp(int b) {
    InputSystem* s = SysIfAny();
    return s && ValidButton(b) && s->buttonUp[static_cast<std::size_t>(b)];
}
glm::vec2 Input::mouseScrollDelta() {
    InputSystem* s = SysIfAny();
    return s ? s->wheel : glm::vec2(0.f);
}

int Input::touchCount() {
    InputSystem* s = SysIfAny();
    // Includes fingers that lifted in the last tick, so the count drops one frame after the
    // release.
    return s ? static_cast<int>(s->touches_.size()) : 0;
}
Touch Input::GetTouch(int index) {
    InputSystem* s = SysIfAny();
    // An index out of range gives a default Touch, not an error.
    if (!s || index < 0 || index >= static_cast<int>(s->touches_.size())) return Touch{};
    return s->touches_[static_cast<std::size_t>(index)].touch;
}
bool Input::simulateMouseWithTouches() {
    InputSystem* s = SysIfAny();
    return s ? s->simulateMouse : true;
}
void Input::SetSimulateMouseWithTouches(bool on) {
    Sys().simulateMouse = on;
}

// Refers to the system's own gesture, which the next tick overwrites; copy it to keep it longer.
const Gesture& Input::currentGesture() {
    InputSystem* s = SysIfAny();
    return s ? s->gesture : kNoGesture;
}
float Input::wheelPinchPixels() {
    InputSystem* s = SysIfAny();
    return s ? s->wheelPixels : 60.f;
}
void Input::SetWheelPinchPixels(float pixels) {
    // The negated test refuses NaN as well, so a wheel pinch has a positive size.
    if (!(pixels > 0.f)) {
        Log::Warning("Input: wheel pinch of " + std::to_string(pixels) + " pixels refused");
        return;
    }
    Sys().wheelPixels = pixels;
}

// The returned id is needed to unsubscribe this one handler; an owner allows dropping several at
// once.
InputSubscription Input::OnPinchIn(GestureHandler h, const void* owner) {
    return Sys().Subscribe(Channel::PinchIn, std::move(h), owner);
}
InputSubscription Input::OnPinchOut(GestureHandler h, const void* owner) {
    return Sys().Subscribe(Channel::PinchOut, std::move(h), owner);
}
InputSubscription Input::OnSwipe(GestureHandler h, const void* owner) {
    return Sys().Subscribe(Channel::Swipe, std::move(h), owner);
}
void Input::Unsubscribe(InputSubscription id) {
    if (InputSystem* s = SysIfAny()) s->Unsubscribe(id);
}
void Input::UnsubscribeAll(const void* owner) {
    if (InputSystem* s = SysIfAny()) s->UnsubscribeAll(owner);
}
void Input::SetPointerListener(PointerListener listener) {
    // There is one listener: a new one replaces the old, and an empty one stops the samples.
    Sys().listener = std::move(listener);
}
void Input::SetPointerClaim(PointerClaim claim) {
    Sys().claim = std::move(claim);
}
bool Input::pressOnUi() {
    InputSystem* s = SysIfAny();
    return s && s->pressClaimed;
}

void InputInjector::KeyDown(KeyCode key) {
    PushKey(EventKind::KeyDown, key);
}
void InputInjector::KeyUp(KeyCode key) {
    PushKey(EventKind::KeyUp, key);
}
void InputInjector::MouseMove(glm::vec2 p) {
    Sys().Push({EventKind::MouseMove, 0, 0, p});
}
void InputInjector::MouseButtonDown(int b) {
    PushButton(EventKind::ButtonDown, b);
}
void InputInjector::MouseButtonUp(int b) {
    PushButton(EventKind::ButtonUp, b);
}
// Counted in notches; wheelPixels turns them into pinch pixels when the gesture is decoded.
void InputInjector::Wheel(glm::vec2 notches) {
    Sys().Push({EventKind::Wheel, 0, 0, notches});
}
// The id must stay the same for this finger's moves and its release, since they find it by that
// id.
void InputInjector::TouchDown(std::int64_t id, glm::vec2 p) {
    Sys().Push({EventKind::TouchDown, 0, id, p});
}
void InputInjector::TouchMove(std::int64_t id, glm::vec2 p) {
    Sys().Push({EventKind::TouchMove, 0, id, p});
}
void InputInjector::TouchUp(std::int64_t id) {
    Sys().Push({EventKind::TouchUp, 0, id, {}});
}
void InputInjector::MouseLeave() {
    Sys().Push({EventKind::MouseLeave, 0, 0, {}});
}
void InputInjector::ReleaseAll() {
    // Queued like the rest, so events pushed before it are applied first and then released.
    Sys().Push({EventKind::ReleaseAll, 0, 0, {}});
}

}  // namespace eng
