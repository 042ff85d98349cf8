/*
 * Computes UI rectangles from anchors, pivot and size delta, and keeps them in step with the plain
 * transform's localPosition. SyncSelf does the work for one element and reads its parent's cached
 * rectangle, so parents have to be synced first. Queries call UpdateLayout, which climbs to the
 * ancestors before syncing the element. Setters that can change the rectangle do the same, then
 * store the new values and sync the whole subtree. Hit tests and corners build on the result
 * through the world matrices.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"

namespace eng {

RectTransform* RectTransform::Ensure(GameObject& go) {
    if (auto* r = dynamic_cast<RectTransform*>(go.transform())) return r;
    auto r = std::make_unique<RectTransform>();
    // The raw pointer is taken before the move, which leaves r empty.
    RectTransform* raw = r.get();
    go.ReplaceTransform(std::move(r));
    return raw;
}

// Other canvases, such as nested ones, get nullptr here and are placed by their anchors like any
// element. For a driving canvas SyncSelf overwrites whatever the setters stored.
Canvas* RectTransform::DrivingCanvas() const {
    Canvas* c = GetComponent<Canvas>();
    if (!c || c->renderMode != Canvas::RenderMode::ScreenSpaceOverlay || !c->isRootCanvas()) return nullptr;
    return c;
}

void RectTransform::SyncSelf() {
    if (Canvas* canvas = DrivingCanvas()) {
        // A root overlay canvas covers the screen: world space below it is screen pixels.
        const glm::vec2 screen = UISystem::Get().screenSize();
        const float scale = canvas->scaleFactor();
        // The rectangle is in canvas units and localScale brings it back to pixels: a 1920x1080
        // screen at scale 2 gives a 960x540 rectangle, centred at (960, 540).
        const glm::vec2 size = screen / scale;
        anchorMin_ = anchorMax_ = glm::vec2(0.f);
        pivot_ = glm::vec2(0.5f);
        sizeDelta_ = size;
        parentRect_ = Rect{0.f, 0.f, screen.x, screen.y};
        rect_ = Rect{-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
        SetPosition(glm::vec3(screen * 0.5f, 0.f));
        SetRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
        glm::vec3 ps(1.f);
        if (Transform* p = parent()) ps = p->lossyScale();
        // Dividing by the parent's world scale cancels it, so that the canvas ends up at its own
        // scale factor. A zero parent scale can't be cancelled, and the plain factor is used to
        // avoid dividing by zero.
        auto div = [scale](float d) { return d != 0.f ? scale / d : scale; };
        localScale = glm::vec3(div(ps.x), div(ps.y), div(ps.z));
        anchoredPosition_ = glm::vec2(localPosition);
        syncedLocal_ = glm::vec2(localPosition);
        synced_ = true;
        return;
    }
    auto* parentRt = dynamic_cast<RectTransform*>(parent());
    const Rect pr = parentRt ? parentRt->rect_ : Rect{};
    parentRect_ = pr;
    const glm::vec2 span = anchorMax_ - anchorMin_;
    // With a parent 200 wide whose left edge is at -100, anchors 0 to 0.5, pivot 0.5 and a size
    // delta of 10, the width is 200 * 0.5 + 10 = 110 and the anchor point is -100 + 200 * 0.25 =
    // -50. An anchored position of 5 then puts localPosition.x at -45.
    const glm::vec2 size = pr.size() * span + sizeDelta_;
    rect_ = Rect{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
    const glm::vec2 anchorRef = pr.min() + pr.size() * (anchorMin_ + span * pivot_);
    const glm::vec2 local(localPosition);
    // Exact comparison works because syncedLocal_ is a copy of localPosition from the last sync.
    // Before the first sync there is nothing to compare with, so the stored anchored position
    // places the element.
    if (synced_ && local != syncedLocal_) {
        // Moved through the plain transform since the last update: the move wins.
        anchoredPosition_ = local - anchorRef;
    } else {
        localPosition.x = anchorRef.x + anchoredPosition_.x;
        localPosition.y = anchorRef.y + anchoredPosition_.y;
    }
    syncedLocal_ = glm::vec2(localPosition);
    synced_ = true;
}

glm::vec2 RectTransform::anchoredPosition() const {
    // Components are never really const; reading takes in a pending move of the transform.
    const_cast<RectTransform*>(this)->UpdateLayout();
    return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(glm::vec2 v) {
    // Takes in a pending move first; otherwise SyncSelf would see it afterwards and overwrite v.
    // Syncing this element alone is enough, because its rectangle is relative to its pivot and
    // doesn't change, so the children keep their layout.
    UpdateLayout();
    anchoredPosition_ = v;
    SyncSelf();
}

void RectTransform::SetPlacement(glm::vec2 min, glm::vec2 max, glm::vec2 pivot, glm::vec2 anchoredPosition,
                                 glm::vec2 sizeDelta) {
    UpdateLayout();
    anchorMin_ = min;
    anchorMax_ = max;
    pivot_ = pivot;
    anchoredPosition_ = anchoredPosition;
    sizeDelta_ = sizeDelta;
    syncedLocal_ = glm::vec2(localPosition);  // the anchored position just given wins
    UpdateLayoutRecursive();
}

void RectTransform::SetAnchorMin(glm::vec2 v) {
    SetAnchors(v, anchorMax_);
}
void RectTransform::SetAnchorMax(glm::vec2 v) {
    SetAnchors(anchorMin_, v);
}

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
    // A pending move has to be converted against the old anchors before they change. This call
    // also brings the ancestors up to date, which the recursive pass below does not do.
    UpdateLayout();
    anchorMin_ = min;
    anchorMax_ = max;
    UpdateLayoutRecursive();
}

void RectTransform::SetPivot(glm::vec2 v) {
    UpdateLayout();
    // The anchored position stays, so the rectangle shifts around it: at width 100, going from
    // pivot 0.5 to 0 moves the left edge from 50 left of the pivot point onto it.
    pivot_ = v;
    UpdateLayoutRecursive();
}

void RectTransform::SetSizeDelta(glm::vec2 v) {
    UpdateLayout();
    sizeDelta_ = v;
    UpdateLayoutRecursive();
}

void RectTransform::UpdateLayout() {
    // The climb ends at the first parent that is not a RectTransform.
    if (auto* p = dynamic_cast<RectTransform*>(parent())) p->UpdateLayout();
    SyncSelf();
}

void RectTransform::SyncSubtree(GameObject* go) {
    // Pre-order: each rectangle is brought up to date after its parent.
    if (auto* r = dynamic_cast<RectTransform*>(go->transform())) r->SyncSelf();
    // The walk continues through objects with a plain transform; a rectangle directly under one is
    // laid out against an empty parent rectangle.
    const auto& children = go->children();
    for (std::size_t i = 0; i < children.size(); ++i) SyncSubtree(children[i].get());
}

void RectTransform::UpdateLayoutRecursive() {
    SyncSubtree(gameObject());
}

Rect RectTransform::rect() {
    UpdateLayout();
    return rect_;
}

Rect RectTransform::parentRect() {
    UpdateLayout();
    return parentRect_;
}

glm::vec2 RectTransform::offsetMin() {
    UpdateLayout();
    return anchoredPosition_ - sizeDelta_ * pivot_;
}

glm::vec2 RectTransform::offsetMax() {
    UpdateLayout();
    return anchoredPosition_ + sizeDelta_ * (glm::vec2(1.f) - pivot_);
}

void RectTransform::SetOffsetMin(glm::vec2 v) {
    // Moves the lower-left corner and leaves the upper-right one in place. With pivot 0.5,
    // anchored position 0 and size delta 100 the offsets are -50 and 50; setting -30 gives d = 20,
    // size delta 80 and anchored position 10, so the upper offset is still 50.
    const glm::vec2 d = v - offsetMin();
    sizeDelta_ -= d;
    anchoredPosition_ += d * (glm::vec2(1.f) - pivot_);
    UpdateLayoutRecursive();
}

void RectTransform::SetOffsetMax(glm::vec2 v) {
    const glm::vec2 d = v - offsetMax();
    sizeDelta_ += d;
    anchoredPosition_ += d * pivot_;
    UpdateLayoutRecursive();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    UpdateLayout();
    const int a = static_cast<int>(axis);
    // Solves the size formula for sizeDelta: 150 wide in a parent of 200 with anchors 0 to 1 needs
    // -50. The Axis values double as vector indices.
    sizeDelta_[a] = size - parentRect_.size()[a] * (anchorMax_[a] - anchorMin_[a]);
    UpdateLayoutRecursive();
}

void RectTransform::SetSize(glm::vec2 size) {
    UpdateLayout();
    sizeDelta_ = size - parentRect_.size() * (anchorMax_ - anchorMin_);
    UpdateLayoutRecursive();
}

void RectTransform::GetLocalCorners(glm::vec3 (&out)[4]) {
    const Rect r = rect();
    out[0] = glm::vec3(r.x, r.y, 0.f);
    out[1] = glm::vec3(r.x, r.y + r.height, 0.f);
    out[2] = glm::vec3(r.x + r.width, r.y + r.height, 0.f);
    out[3] = glm::vec3(r.x + r.width, r.y, 0.f);
}

void RectTransform::GetWorldCorners(glm::vec3 (&out)[4]) {
    GetLocalCorners(out);
    // Read after GetLocalCorners, which updates the layout and with it the localPosition this
    // matrix depends on.
    const glm::mat4 m = localToWorldMatrix();
    for (auto& c : out) c = glm::vec3(m * glm::vec4(c, 1.f));
}

namespace {
bool PlaneHit(const glm::mat4& worldToLocal, glm::vec3 origin, glm::vec3 dir, bool forwardOnly,
              glm::vec2& local, float* distance) {
    // Works in local space, where the element's plane is z = 0. The origin has w = 1 and the
    // direction w = 0, so translation affects only the origin.
    const glm::vec3 o(worldToLocal * glm::vec4(origin, 1.f));
    const glm::vec3 d(worldToLocal * glm::vec4(dir, 0.f));
    if (std::abs(d.z) < 1e-9f) return false;
    const float t = -o.z / d.z;
    if (forwardOnly && t < 0.f) return false;
    const glm::vec3 p = o + d * t;
    local = glm::vec2(p);
    // The map is linear, so t is the same in both spaces; scaling by the length of dir gives a
    // world distance even when dir isn't normalized.
    if (distance) *distance = t * glm::length(dir);
    return std::isfinite(local.x) && std::isfinite(local.y);
}
}  // namespace

bool RectTransform::RayToLocalPoint(glm::vec3 origin, glm::vec3 dir, glm::vec2& local, float* distance) {
    UpdateLayout();
    return PlaneHit(worldToLocalMatrix(), origin, dir, true, local, distance);
}

bool RectTransform::ScreenPointToLocalPoint(glm::vec2 screen, glm::vec2& local) {
    UpdateLayout();
    // Overlay canvases are seen straight along +z, wherever the element sits in depth.
    return PlaneHit(worldToLocalMatrix(), glm::vec3(screen, 0.f), glm::vec3(0.f, 0.f, 1.f), false, local,
                    nullptr);
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screen) {
    glm::vec2 local;
    // rect_ can be read directly because the call before it has just updated the layout.
    return ScreenPointToLocalPoint(screen, local) && rect_.Contains(local);
}

}  // namespace eng
