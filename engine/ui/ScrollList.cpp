/*
 * Shows a long vertical list with row objects for only the visible range and a few extra rows.
 * Start loads the row template, and nothing is laid out until isReady holds. Scrolling, dragging,
 * coasting and item changes all end in Relayout, which works out the range from scroll_, the row
 * size and the viewport height. It keeps rows still in range, moves the others to recycled_, and
 * takes from there before asking the subclass for a new holder. scroll_ stays between 0 and
 * maxScrollPosition because ApplyScroll is its only writer.
 */
#include "engine/ui/ScrollList.h"

#include <cmath>
#include <exception>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace eng {

void ItemViewsHolder::Init(const PrefabAsset* itemTemplate, RectTransform* parent, int index,
                           bool activateRootGameObject, bool callCollectViews) {
    GameObject* go = nullptr;
    if (itemTemplate) {
        go = Engine::Get().assets().InstantiateNow(*itemTemplate, parent, nullptr);
        if (!go)
            Log::Error("[ScrollList] the item template " + itemTemplate->address + " could not be built");
    }
    // A row without a usable template still gets an object, so root is set either way and the row
    // can be placed.
    if (!go) go = GameObject::Create("Item", parent);
    root = RectTransform::Ensure(*go);
    itemIndex = index;
    if (activateRootGameObject) go->SetActive(true);
    if (callCollectViews) CollectViews();
}

namespace {
// Runs a hook of the derived list and turns a std::exception into a logged error, so one failing
// row does not stop the layout of the others.
template <class F>
bool Guard(const Component& owner, const char* what, F&& f) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        Log::Error(std::string("[ScrollList] ") + what + " failed on " + owner.gameObject()->name() + ": " +
                   e.what());
        return false;
    }
}
}  // namespace

void ScrollListAdapter::Awake() {
    RectTransform::Ensure(*gameObject());
}

RectTransform* ScrollListAdapter::viewportRect() const {
    if (RectTransform* v = viewport.Get()) return v;
    return dynamic_cast<RectTransform*>(transform());
}

// The row height comes from the template's serialized sizeDelta, or is 100 when that is not a pair
// with a number second. Existing holders are destroyed rather than recycled, as reuse would bring
// back the old views. Before Start the final Relayout does nothing.
void ScrollListAdapter::SetItemTemplate(std::shared_ptr<const PrefabAsset> prefab) {
    template_ = std::move(prefab);
    templateHeight_ = 100.f;
    if (template_) {
        const JsonRef size = template_->root().Get("rect").Get("sizeDelta");
        if (size.IsArray() && size.Size() == 2 && size.At(1).IsNumber()) templateHeight_ = size.At(1).Float();
    }
    // Rows made from the old template go.
    for (auto* list : {&visible_, &recycled_})
        for (auto& h : *list)
            if (RectTransform* r = h->root.Get()) {
                r->gameObject()->SetActive(false);
                Destroy(r->gameObject());
            }
    visible_.clear();
    recycled_.clear();
    Relayout(true);
}

bool ScrollListAdapter::isReady() const {
    if (!started_ || loading_ || loadFailed_) return false;
    return template_ || itemTemplate.empty();
}

void ScrollListAdapter::EnsureContent() {
    RectTransform* vp = viewportRect();
    if (!content && vp) {
        GameObject* go = GameObject::Create("Content", vp);
        content = RectTransform::Ensure(*go);
    }
    if (RectTransform* c = content.Get()) {
        // The list's arithmetic counts from the top edge of the viewport.
        c->SetPlacement({0.f, 1.f}, {1.f, 1.f}, {0.5f, 1.f}, {0.f, scroll_}, {0.f, ContentHeight()});
    }
}

void ScrollListAdapter::Start() {
    if (started_) return;
    started_ = true;
    EnsureContent();
    if (!template_ && !itemTemplate.empty()) {
        // Raised before the request, so the completion finds it to clear whenever it runs. Until
        // then isReady holds back the Relayout at the end.
        loading_ = true;
        Handle<ScrollListAdapter> self(this);
        const std::string address = itemTemplate;
        Engine::Get().assets().LoadAsset<PrefabAsset>(address).Completed(
            [self, address](const AsyncOp<std::shared_ptr<PrefabAsset>>& op) {
                ScrollListAdapter* a = self.Get();
                if (!a) return;
                // Cleared before SetItemTemplate, whose Relayout would otherwise be turned away by
                // isReady.
                a->loading_ = false;
                if (!op.Succeeded()) {
                    a->loadFailed_ = true;
                    Log::Error("[ScrollList] " + a->gameObject()->name() + ": item template \"" + address +
                               "\" could not be loaded: " + op.Error());
                    return;
                }
                a->SetItemTemplate(op.Result());
            });
    }
    Relayout(true);
}

float ScrollListAdapter::effectiveItemSize() const {
    const float s = itemSize > 0.f ? itemSize : templateHeight_;
    // Finite and at least 1, since the row range is found by dividing by this size plus the
    // spacing.
    return std::isfinite(s) && s >= 1.f ? s : 1.f;
}

// For example, 5 rows of 100 with spacing 10 and paddings of 20 make 20 + 500 + 40 + 20 = 580; a
// viewport of 300 then leaves 280 to scroll.
float ScrollListAdapter::ContentHeight() const {
    const float gap = std::max(spacing, 0.f);
    const float rows =
        static_cast<float>(count_) * effectiveItemSize() + static_cast<float>(std::max(count_ - 1, 0)) * gap;
    return std::max(paddingTop, 0.f) + rows + std::max(paddingBottom, 0.f);
}

float ScrollListAdapter::ViewportHeight() const {
    RectTransform* vp = viewportRect();
    return vp ? std::max(vp->rect().height, 0.f) : 0.f;
}

float ScrollListAdapter::maxScrollPosition() {
    return std::max(ContentHeight() - ViewportHeight(), 0.f);
}

// Clamps and moves the content without touching the rows, so callers follow it with Relayout. NaN
// is turned away because std::clamp would let it through.
void ScrollListAdapter::ApplyScroll(float position) {
    if (std::isnan(position)) return;
    scroll_ = std::clamp(position, 0.f, maxScrollPosition());
    if (RectTransform* c = content.Get()) c->SetAnchoredPosition({0.f, scroll_});
}

void ScrollListAdapter::SetScrollPosition(float position) {
    const float before = scroll_;
    ApplyScroll(position);
    if (scroll_ != before) Relayout(false);
}

float ScrollListAdapter::verticalNormalizedPosition() {
    const float m = maxScrollPosition();
    return m > 0.f ? 1.f - scroll_ / m : 1.f;
}

void ScrollListAdapter::SetVerticalNormalizedPosition(float n) {
    if (std::isnan(n)) return;
    SetScrollPosition((1.f - std::clamp(n, 0.f, 1.f)) * maxScrollPosition());
}

// With 5 rows of 100, spacing 10, paddings of 20 and a viewport of 300, item 2 lands at 20 + 2 *
// 110 = 240, while item 4 at 460 is held at the limit of 280.
void ScrollListAdapter::ScrollTo(int itemIndex) {
    if (count_ == 0) return;
    const int i = std::clamp(itemIndex, 0, count_ - 1);
    SetScrollPosition(std::max(paddingTop, 0.f) +
                      static_cast<float>(i) * (effectiveItemSize() + std::max(spacing, 0.f)));
}

void ScrollListAdapter::ResetItems(int count, bool keepVelocity) {
    if (count < 0) {
        Log::Warning("[ScrollList] " + gameObject()->name() + ": negative item count " +
                     std::to_string(count));
        count = 0;
    }
    count_ = count;
    if (!keepVelocity) velocity_ = 0.f;
    // Clamped against the new count first, so that Relayout picks rows for a position that still
    // exists.
    ApplyScroll(scroll_);
    Relayout(true);
}

void ScrollListAdapter::RefreshVisibleItems() {
    Relayout(true);
}

// visibleIndex counts holders, not items, and the extra rows beyond the viewport edges are among
// them.
ItemViewsHolder* ScrollListAdapter::GetItemViewsHolder(int visibleIndex) const {
    if (visibleIndex < 0 || visibleIndex >= static_cast<int>(visible_.size())) return nullptr;
    return visible_[static_cast<std::size_t>(visibleIndex)].get();
}

ItemViewsHolder* ScrollListAdapter::GetItemViewsHolderIfVisible(int itemIndex) const {
    for (const auto& h : visible_)
        if (h->itemIndex == itemIndex) return h.get();
    return nullptr;
}

void ScrollListAdapter::Place(ItemViewsHolder& h) const {
    RectTransform* r = h.root.Get();
    if (!r) return;
    const float size = effectiveItemSize();
    const float top =
        std::max(paddingTop, 0.f) + static_cast<float>(h.itemIndex) * (size + std::max(spacing, 0.f));
    r->SetPlacement({0.f, 1.f}, {1.f, 1.f}, {0.5f, 1.f}, {0.f, -top}, {0.f, size});
}

bool ScrollListAdapter::Fill(ItemViewsHolder& h) {
    return Guard(*this, "UpdateViewsHolder", [&] { UpdateViewsHolder(h); });
}

// A hook can call back into here, so a nested call only leaves flags for the outer loop, and a
// refill once asked for is not lost to a later plain request. After eight passes the loop gives
// up, so a hook that changes the list on every fill cannot keep it running forever.
void ScrollListAdapter::Relayout(bool refillAll) {
    if (!isReady()) return;
    if (inRelayout_) {
        // A hook changed the list while it was being laid out: once more when this pass ends.
        relayoutAgain_ = true;
        refillAgain_ = refillAgain_ || refillAll;
        return;
    }
    inRelayout_ = true;
    bool refill = refillAll;
    int passes = 0;
    do {
        if (++passes > 8) {
            Log::Error("[ScrollList] " + gameObject()->name() +
                       ": the list keeps changing while its rows are filled");
            break;
        }
        relayoutAgain_ = false;
        RelayoutPass(refill);
        refill = refillAgain_;
        refillAgain_ = false;
    } while (relayoutAgain_);
    relayoutAgain_ = refillAgain_ = false;
    inRelayout_ = false;
}

void ScrollListAdapter::RelayoutPass(bool refillAll) {
    EnsureContent();
    lastViewportHeight_ = ViewportHeight();

    int first = 0;
    int last = -1;
    if (count_ > 0) {
        // With size 100, spacing 10, padding 20, scroll 240 and a viewport of 300, the band is 220
        // to 520: first = floor(120 / 110) + 1 = 2 and last = ceil(520 / 110) - 1 = 4. One extra
        // row makes that 1 to 5, cut to 4 in a list of five.
        const float size = effectiveItemSize();
        const float stride = size + std::max(spacing, 0.f);
        const float top = scroll_ - std::max(paddingTop, 0.f);
        const float bottom = top + lastViewportHeight_;
        // Rows whose band [i*stride, i*stride + size) overlaps [top, bottom).
        first = static_cast<int>(std::floor((top - size) / stride)) + 1;
        last = static_cast<int>(std::ceil(bottom / stride)) - 1;
        const int extra = std::max(extraRows, 0);
        first = std::max(first - extra, 0);
        last = std::min(last + extra, count_ - 1);
    }

    // Rows that left the range go to the recycle pool.
    std::vector<std::unique_ptr<ItemViewsHolder>> keep;
    for (auto& h : visible_) {
        if (!h->root) continue;  // its object was destroyed from outside
        if (h->itemIndex >= first && h->itemIndex <= last) {
            keep.push_back(std::move(h));
            continue;
        }
        Guard(*this, "OnBeforeRecycleOrDisableViewsHolder",
              [&] { h->OnBeforeRecycleOrDisableViewsHolder(); });
        if (RectTransform* r = h->root.Get()) r->gameObject()->SetActive(false);
        recycled_.push_back(std::move(h));
    }
    // Pool entries whose object is gone are dropped here, since the reuse below dereferences root
    // unchecked.
    std::erase_if(recycled_, [](const std::unique_ptr<ItemViewsHolder>& h) { return !h->root; });

    std::vector<std::unique_ptr<ItemViewsHolder>> next;
    std::size_t k = 0;
    for (int i = first; i <= last; ++i) {
        // visible_ is built in ascending item order, so keep is too, and one cursor is enough to
        // merge the kept rows with the gaps.
        if (k < keep.size() && keep[k]->itemIndex == i) {
            auto& h = keep[k++];
            Place(*h);
            if (refillAll) Fill(*h);
            next.push_back(std::move(h));
            continue;
        }
        std::unique_ptr<ItemViewsHolder> h;
        if (!recycled_.empty()) {
            h = std::move(recycled_.back());
            recycled_.pop_back();
            h->itemIndex = i;
            h->root->gameObject()->SetActive(true);
        } else {
            Guard(*this, "CreateViewsHolder", [&] { h = CreateViewsHolder(i); });
            if (!h || !h->root) {
                // The item is left out of visible_, and the next pass that covers it tries again.
                Log::Error("[ScrollList] " + gameObject()->name() + ": no views holder for item " +
                           std::to_string(i));
                continue;
            }
            h->itemIndex = i;
        }
        Place(*h);
        Fill(*h);
        next.push_back(std::move(h));
    }
    visible_ = std::move(next);
    if (RectTransform* c = content.Get()) c->UpdateLayoutRecursive();
}

float ScrollListAdapter::ScreenToContentScale() const {
    RectTransform* vp = viewportRect();
    const float s = vp ? vp->lossyScale().y : 1.f;
    return std::abs(s) > 1e-6f ? s : 1.f;
}

void ScrollListAdapter::Update() {
    if (!isReady()) return;
    // A resized viewport shows another range and can lower the scroll limit. The models are the
    // same, so rows that stay are not refilled.
    if (ViewportHeight() != lastViewportHeight_) {
        ApplyScroll(scroll_);
        Relayout(false);
    }
    const float dt = Time::unscaledDeltaTime();
    if (!(dt > 0.f)) return;
    if (dragging_) {
        // Speed of the finger over the last frames, for coasting after release.
        const float v = dragMoved_ / dt;
        // A running average that leans on the newest frames: at dt 0.02, a move of 10 units is 500
        // per second and lifts a resting velocity by a fifth of that, to 100.
        velocity_ += (v - velocity_) * std::min(dt * 10.f, 1.f);
        dragMoved_ = 0.f;
        return;
    }
    if (!inertia || velocity_ == 0.f) return;
    // Decays by time, not per frame: at 0.135 a speed of 1000 is down to 135 after one second at
    // whatever frame rate.
    velocity_ *= std::pow(std::clamp(decelerationRate, 0.f, 1.f), dt);
    if (std::abs(velocity_) < 1.f) {
        velocity_ = 0.f;
        return;
    }
    const float before = scroll_;
    SetScrollPosition(scroll_ + velocity_ * dt);
    if (scroll_ == before) velocity_ = 0.f;  // ran into an end
}

void ScrollListAdapter::OnInitializePotentialDrag(PointerEventData&) {
    velocity_ = 0.f;
}

void ScrollListAdapter::OnBeginDrag(PointerEventData&) {
    dragging_ = true;
    dragMoved_ = 0.f;
    velocity_ = 0.f;
}

// Dividing by the viewport's scale turns a delta of 30 at scale 1.5 into 20 content units.
// dragMoved_ takes the distance left after clamping, so pulling against an end builds no speed.
void ScrollListAdapter::OnDrag(PointerEventData& e) {
    if (!dragging_) return;
    // The content follows the finger: moving up shows rows further down.
    const float before = scroll_;
    SetScrollPosition(scroll_ + e.delta.y / ScreenToContentScale());
    dragMoved_ += scroll_ - before;
}

void ScrollListAdapter::OnEndDrag(PointerEventData&) {
    dragging_ = false;
    dragMoved_ = 0.f;
    if (!inertia) velocity_ = 0.f;
}

// A wheel step moves the list at once and ends any coasting; a positive scrollDelta.y goes towards
// the top.
void ScrollListAdapter::OnScroll(PointerEventData& e) {
    velocity_ = 0.f;
    SetScrollPosition(scroll_ - e.scrollDelta.y * scrollSensitivity);
}

}  // namespace eng
