/*
 * The setters and pointer input all end in Set, which clamps the value, stores it, moves the fill
 * and handle through their anchors and then tells the listeners. A press or drag becomes a
 * fraction of the track first and goes through SetNormalizedValue. Awake instead corrects loaded
 * values directly, without notifying anyone.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

namespace eng {

ENG_REGISTER_COMPONENT(Slider);

float Slider::Clamp(float v) const {
    // The range may run backwards, such as 10 to 0, but std::clamp needs its bounds in order.
    const float lo = std::min(min_, max_);
    const float hi = std::max(min_, max_);
    v = std::clamp(v, lo, hi);
    if (whole_) v = std::round(v);
    return v;
}

float Slider::normalizedValue() const {
    if (min_ == max_) return 0.f;
    // Works for a backwards range too: 7.5 between 10 and 0 gives -2.5 / -10 = 0.25.
    return std::clamp((value_ - min_) / (max_ - min_), 0.f, 1.f);
}

void Slider::Set(float v, bool notify) {
    if (std::isnan(v)) {
        Log::Warning("[UI] Slider " + (gameObject() ? gameObject()->name() : std::string("?")) +
                     ": a value that is not a number was ignored");
        return;
    }
    const float c = Clamp(v);
    const bool changed = c != value_;
    value_ = c;
    // Runs even when the value stayed the same, because a new range moves its place: 5 sits at 0.5
    // in 0..10 but at 0.25 in 0..20.
    UpdateVisuals();
    // Comes last, so listeners read the new value. A listener that sets the same value again
    // starts no further round.
    if (changed && notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}
void Slider::SetNormalizedValue(float n) {
    // Passed on unclamped so that Set logs the warning.
    if (std::isnan(n)) return Set(n, true);
    Set(min_ + (max_ - min_) * std::clamp(n, 0.f, 1.f), true);
}

void Slider::SetMinValue(float v) {
    if (std::isnan(v)) return;
    min_ = v;
    Set(value_, true);
}

void Slider::SetMaxValue(float v) {
    if (std::isnan(v)) return;
    max_ = v;
    Set(value_, true);
}

void Slider::SetWholeNumbers(bool on) {
    whole_ = on;
    Set(value_, true);
}

void Slider::Awake() {
    Selectable::Awake();
    // Values read from an asset may lie outside the range it gives.
    if (std::isnan(min_)) min_ = 0.f;
    if (std::isnan(max_)) max_ = 1.f;
    // Follows the check of min_, since it falls back on it.
    if (std::isnan(value_)) value_ = min_;
    value_ = Clamp(value_);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    const bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    const int axis = (direction == Direction::BottomToTop || direction == Direction::TopToBottom) ? 1 : 0;
    if (RectTransform* fill = fillRect.Get()) {
        glm::vec2 lo(0.f), hi(1.f);
        // The fill grows from the starting end and spans the other axis fully. At 0.25 it covers
        // 0..0.25, or 0.75..1 when reversed.
        if (reverse)
            lo[axis] = 1.f - n;
        else
            hi[axis] = n;
        fill->SetAnchors(lo, hi);
    }
    if (RectTransform* handle = handleRect.Get()) {
        glm::vec2 lo(0.f), hi(1.f);
        // Both anchors meet at one point along the slide axis, so the handle moves without
        // stretching.
        lo[axis] = hi[axis] = reverse ? 1.f - n : n;
        handle->SetAnchors(lo, hi);
    }
}

void Slider::SetFromPointer(const PointerEventData& e) {
    // The track is the area the fill (or the handle) moves in.
    RectTransform* track = nullptr;
    if (RectTransform* h = handleRect.Get()) track = dynamic_cast<RectTransform*>(h->parent());
    if (!track)
        if (RectTransform* f = fillRect.Get()) track = dynamic_cast<RectTransform*>(f->parent());
    if (!track) track = rectTransform();
    if (!track) return;
    glm::vec2 local;
    if (!track->ScreenPointToLocalPoint(e.position, local)) return;
    const Rect r = track->rect();
    const int axis = (direction == Direction::BottomToTop || direction == Direction::TopToBottom) ? 1 : 0;
    const float extent = r.size()[axis];
    // A track without length, or with a NaN one, gives no usable fraction.
    if (!(std::abs(extent) > 0.f)) return;
    float n = (local[axis] - r.min()[axis]) / extent;
    // Reversed directions count from the far end: a quarter of the way from the low edge means
    // 0.75. SetNormalizedValue limits pointers beyond the track.
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) n = 1.f - n;
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) SetFromPointer(e);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) {
    // Follows the pointer from the first pixel.
    e.useDragThreshold = false;
}

void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) SetFromPointer(e);
}

}  // namespace eng
