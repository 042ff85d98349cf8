/*
 * Scrolls a content rectangle by shifting its anchored position, with the limits worked out per
 * axis in the viewport's space. Extents measures both rectangles afresh on each call; the
 * normalized positions and ScrollBy work from its numbers, and MoveContent applies the resulting
 * shift. While a drag runs, OnDrag adds up how far the content really moved and Update turns that
 * sum into a velocity. After release Update feeds the velocity back through ScrollBy, so coasting
 * obeys the same limits as dragging. OnDrag ignores events until OnBeginDrag has run.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace eng {

ENG_REGISTER_COMPONENT(ScrollRect);

void ScrollRect::Awake() {
    RectTransform::Ensure(*gameObject());
}

RectTransform* ScrollRect::viewportRect() const {
    if (RectTransform* v = viewport.Get()) return v;
    return dynamic_cast<RectTransform*>(transform());
}

bool ScrollRect::Extents(int axis, float& contentMin, float& contentSize, float& viewMin, float& viewSize) {
    RectTransform* vp = viewportRect();
    RectTransform* c = content.Get();
    if (!vp || !c) return false;
    // Both layouts are brought up to date before any rectangle or corner is read.
    vp->UpdateLayout();
    c->UpdateLayout();
    const Rect view = vp->rect();
    glm::vec3 corners[4];
    c->GetWorldCorners(corners);
    const glm::mat4 toView = vp->worldToLocalMatrix();
    float lo = 0.f, hi = 0.f;
    // Scaled or rotated content has no fixed lowest corner in this space, so the bounds are taken
    // over all four.
    for (int i = 0; i < 4; ++i) {
        const float v = glm::vec3(toView * glm::vec4(corners[i], 1.f))[axis];
        lo = i == 0 ? v : std::min(lo, v);
        hi = i == 0 ? v : std::max(hi, v);
    }
    contentMin = lo;
    contentSize = hi - lo;
    viewMin = view.min()[axis];
    viewSize = view.size()[axis];
    return true;
}

float ScrollRect::NormalizedPosition(int axis) {
    float cMin = 0.f, cSize = 0.f, vMin = 0.f, vSize = 0.f;
    if (!Extents(axis, cMin, cSize, vMin, vSize)) return 0.f;
    const float hidden = cSize - vSize;
    // Content that fits has nothing hidden to divide by, so it reports its resting end: left for
    // x, top for y.
    if (hidden <= 1e-4f) return axis == 0 ? 0.f : 1.f;
    // With a view from 0 to 100 and content 300 wide starting at -50, 200 units are hidden and the
    // result is 50 / 200 = 0.25.
    return std::clamp((vMin - cMin) / hidden, 0.f, 1.f);
}

void ScrollRect::SetNormalizedPosition(int axis, float n) {
    // std::clamp lets NaN through, and it would end up in the anchored position.
    if (std::isnan(n)) return;
    float cMin = 0.f, cSize = 0.f, vMin = 0.f, vSize = 0.f;
    if (!Extents(axis, cMin, cSize, vMin, vSize)) return;
    const float hidden = cSize - vSize;
    if (hidden <= 1e-4f) return;
    // The inverse of NormalizedPosition: 0.25 with 200 hidden and a view starting at 0 puts the
    // content's low edge at -50.
    const float wanted = vMin - std::clamp(n, 0.f, 1.f) * hidden;
    glm::vec2 delta(0.f);
    delta[axis] = wanted - cMin;
    if (delta[axis] != 0.f) MoveContent(delta);
}

float ScrollRect::horizontalNormalizedPosition() {
    return NormalizedPosition(0);
}
void ScrollRect::SetHorizontalNormalizedPosition(float n) {
    SetNormalizedPosition(0, n);
}
float ScrollRect::verticalNormalizedPosition() {
    return NormalizedPosition(1);
}
void ScrollRect::SetVerticalNormalizedPosition(float n) {
    SetNormalizedPosition(1, n);
}

void ScrollRect::SetNormalizedPosition(glm::vec2 n) {
    SetNormalizedPosition(0, n.x);
    SetNormalizedPosition(1, n.y);
}

void ScrollRect::MoveContent(glm::vec2 delta) {
    RectTransform* c = content.Get();
    RectTransform* vp = viewportRect();
    if (!c || !vp) return;
    // The anchored position lives in the content's parent's space.
    glm::vec3 d(delta, 0.f);
    // The fourth component is 0 because this is an offset: rotation and scale apply, translation
    // does not. A direct child of the viewport already shares its space.
    if (Transform* parent = c->parent(); parent && parent != vp)
        d = glm::vec3(parent->worldToLocalMatrix() * vp->localToWorldMatrix() * glm::vec4(d, 0.f));
    c->SetAnchoredPosition(c->anchoredPosition() + glm::vec2(d));
}

glm::vec2 ScrollRect::ScrollBy(glm::vec2 delta, bool alongX, bool alongY) {
    glm::vec2 applied(0.f);
    const bool along[2] = {alongX, alongY};
    for (int axis = 0; axis < 2; ++axis) {
        if (!along[axis] || delta[axis] == 0.f || std::isnan(delta[axis])) continue;
        float cMin = 0.f, cSize = 0.f, vMin = 0.f, vSize = 0.f;
        if (!Extents(axis, cMin, cSize, vMin, vSize)) return applied;
        // With smaller content the clamp's lower bound would lie above its upper one, which
        // std::clamp does not allow.
        if (cSize - vSize <= 1e-4f) continue;
        // The content's low edge stays within [view max - content size, view min].
        const float next = std::clamp(cMin + delta[axis], vMin + vSize - cSize, vMin);
        // For a view from 0 to 100 and content 300 wide at -190, a delta of -30 is held at -200,
        // so only -10 is applied.
        applied[axis] = next - cMin;
    }
    if (applied != glm::vec2(0.f)) MoveContent(applied);
    return applied;
}

void ScrollRect::Update() {
    const float dt = Time::unscaledDeltaTime();
    // Written this way round so that NaN is turned away too; the drag branch divides by dt.
    if (!(dt > 0.f)) return;
    if (dragging_) {
        // Speed of the finger over the last frames, for coasting after release.
        const glm::vec2 v = dragMoved_ / dt;
        // Moves part of the way to the new speed, a fifth at dt 0.02, and never past it on a long
        // frame. A finger held still adds zero speeds, so the velocity fades before release.
        velocity_ += (v - velocity_) * std::min(dt * 10.f, 1.f);
        dragMoved_ = glm::vec2(0.f);
        return;
    }
    if (!inertia || velocity_ == glm::vec2(0.f)) return;
    // Raising to the power dt makes the slowdown independent of frame rate: two half-second steps
    // lose as much as one full second.
    velocity_ *= std::pow(std::clamp(decelerationRate, 0.f, 1.f), dt);
    // Decay by a factor only creeps towards zero, so speeds under one unit per second are cut off.
    for (int axis = 0; axis < 2; ++axis)
        if (std::abs(velocity_[axis]) < 1.f) velocity_[axis] = 0.f;
    const glm::vec2 want = velocity_ * dt;
    const glm::vec2 got = ScrollBy(want, horizontal, vertical);
    // An axis switched off also reports no movement here, so it loses its speed as well.
    for (int axis = 0; axis < 2; ++axis)
        if (std::abs(got[axis]) < std::abs(want[axis]) * 0.5f) velocity_[axis] = 0.f;  // ran into an end
}

// A press stops the coasting even if no drag follows.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    velocity_ = glm::vec2(0.f);
}

void ScrollRect::OnBeginDrag(PointerEventData&) {
    dragging_ = true;
    dragMoved_ = glm::vec2(0.f);
    velocity_ = glm::vec2(0.f);
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_) return;
    RectTransform* vp = viewportRect();
    if (!vp) return;
    // The content follows the finger; screen pixels into the viewport's units.
    const glm::vec2 d(vp->worldToLocalMatrix() * glm::vec4(e.delta, 0.f, 0.f));
    // Counts the movement that was applied, not the finger's, so pushing against an end builds up
    // no speed.
    dragMoved_ += ScrollBy(d, horizontal, vertical);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    dragging_ = false;
    dragMoved_ = glm::vec2(0.f);
    if (!inertia) velocity_ = glm::vec2(0.f);
}

void ScrollRect::OnScroll(PointerEventData& e) {
    velocity_ = glm::vec2(0.f);
    // Wheel up shows what lies above; a rect that scrolls one way only takes either wheel axis
    // along that way.
    glm::vec2 d(e.scrollDelta.x, -e.scrollDelta.y);
    // The larger wheel axis wins with its sign kept: for a vertical rect, (3, -1) becomes (0, 3).
    if (vertical && !horizontal) {
        if (std::abs(d.x) > std::abs(d.y)) d.y = d.x;
        d.x = 0.f;
    } else if (horizontal && !vertical) {
        if (std::abs(d.y) > std::abs(d.x)) d.x = d.y;
        d.y = 0.f;
    }
    ScrollBy(d * scrollSensitivity, horizontal, vertical);
}

}  // namespace eng
