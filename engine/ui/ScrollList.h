#pragma once
// A vertical list that keeps views only for the rows in sight. The adapter (a component the game
// derives from) makes a views holder per row from the item template and fills it for an item
// index; as the list scrolls, holders that leave the viewport are recycled for the rows that
// enter it and filled again. The data holder keeps the models and tells the adapter when they
// change.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace eng {

class PrefabAsset;

// The views of one row: its root object and whatever widgets a subclass finds below it.
class ItemViewsHolder {
public:
    virtual ~ItemViewsHolder() = default;

    Handle<RectTransform> root;
    int itemIndex = -1;

    // Makes the row's object from the template (an empty object when there is none) under
    // `parent`, for the item `index`.
    void Init(const PrefabAsset* itemTemplate, RectTransform* parent, int index,
              bool activateRootGameObject = true, bool callCollectViews = true);
    // Finds the row's widgets below `root`.
    virtual void CollectViews() {}
    // The row is about to leave the view, to be recycled or hidden.
    virtual void OnBeforeRecycleOrDisableViewsHolder() {}
};

class ScrollListAdapter : public Component,
                          public IInitializePotentialDragHandler,
                          public IBeginDragHandler,
                          public IDragHandler,
                          public IEndDragHandler,
                          public IScrollHandler {
public:
    std::string_view TypeName() const override { return "ScrollListAdapter"; }

    // Settings, normally from the page asset.
    std::string itemTemplate;        // address of the row prefab
    Handle<RectTransform> viewport;  // the visible area; the adapter's own rectangle when empty
    Handle<RectTransform> content;   // moves as the list scrolls; made under the viewport when empty
    float itemSize = 0.f;            // row height; 0 takes the template's height
    float spacing = 0.f;
    float paddingTop = 0.f;
    float paddingBottom = 0.f;
    int extraRows = 1;  // rows kept beyond each edge of the viewport
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of the coasting speed kept after one second
    float scrollSensitivity = 30.f;   // units per wheel step

    static void Reflect(auto& f) {
        f.Add("itemTemplate", &ScrollListAdapter::itemTemplate)
            .Add("viewport", &ScrollListAdapter::viewport)
            .Add("content", &ScrollListAdapter::content)
            .Add("itemSize", &ScrollListAdapter::itemSize)
            .Add("spacing", &ScrollListAdapter::spacing)
            .Add("paddingTop", &ScrollListAdapter::paddingTop)
            .Add("paddingBottom", &ScrollListAdapter::paddingBottom)
            .Add("extraRows", &ScrollListAdapter::extraRows)
            .Add("inertia", &ScrollListAdapter::inertia)
            .Add("decelerationRate", &ScrollListAdapter::decelerationRate)
            .Add("scrollSensitivity", &ScrollListAdapter::scrollSensitivity);
    }

    // What a list provides: a new holder for an item index (normally `Init` from the template
    // under contentRect(), then its own fields), and the filling of a new or recycled holder
    // from the model at holder.itemIndex.
    virtual std::unique_ptr<ItemViewsHolder> CreateViewsHolder(int itemIndex) = 0;
    virtual void UpdateViewsHolder(ItemViewsHolder& holder) = 0;

    // The row template: loaded from `itemTemplate` at start, or given here.
    const PrefabAsset* itemTemplatePrefab() const { return template_.get(); }
    void SetItemTemplate(std::shared_ptr<const PrefabAsset> prefab);
    // Started and holding its template (or needing none): rows exist from here on.
    bool isReady() const;

    RectTransform* viewportRect() const;
    RectTransform* contentRect() const { return content.Get(); }

    int itemsCount() const { return count_; }
    // The list now holds `count` items: the scroll position is clamped and every row in view is
    // filled again.
    void ResetItems(int count, bool keepVelocity = false);
    // Fills the rows in view again (their models changed, not their number).
    void RefreshVisibleItems();

    // How far the content has moved up, 0 at the top.
    float scrollPosition() const { return scroll_; }
    float maxScrollPosition();
    void SetScrollPosition(float position);
    // 1 at the top, 0 at the bottom.
    float verticalNormalizedPosition();
    void SetVerticalNormalizedPosition(float n);
    // Brings the item's top to the top of the viewport, as far as the list allows.
    void ScrollTo(int itemIndex);
    float velocity() const { return velocity_; }
    void StopMovement() { velocity_ = 0.f; }
    float effectiveItemSize() const;

    // The rows that have views, in item order.
    int visibleItemsCount() const { return static_cast<int>(visible_.size()); }
    ItemViewsHolder* GetItemViewsHolder(int visibleIndex) const;
    ItemViewsHolder* GetItemViewsHolderIfVisible(int itemIndex) const;
    // Holders made so far, in view or waiting to be reused.
    int createdHoldersCount() const { return static_cast<int>(visible_.size() + recycled_.size()); }

    void Awake() override;
    // Subclasses that override Start call this first.
    void Start() override;
    void Update() override;

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

private:
    void Relayout(bool refillAll);
    void RelayoutPass(bool refillAll);
    void EnsureContent();
    float ContentHeight() const;
    float ViewportHeight() const;
    void Place(ItemViewsHolder& h) const;
    bool Fill(ItemViewsHolder& h);
    float ScreenToContentScale() const;
    void ApplyScroll(float position);

    std::vector<std::unique_ptr<ItemViewsHolder>> visible_;   // by item index
    std::vector<std::unique_ptr<ItemViewsHolder>> recycled_;  // inactive, ready for reuse
    std::shared_ptr<const PrefabAsset> template_;
    float templateHeight_ = 100.f;
    int count_ = 0;
    float scroll_ = 0.f;
    float velocity_ = 0.f;
    float dragMoved_ = 0.f;
    bool dragging_ = false;
    bool started_ = false;
    bool loading_ = false;
    bool loadFailed_ = false;
    float lastViewportHeight_ = -1.f;
    bool inRelayout_ = false;
    bool relayoutAgain_ = false;
    bool refillAgain_ = false;
};

// The models of a list, indexed by item index. Every change through it tells the adapter.
template <class T>
class ListData {
public:
    ListData() = default;
    explicit ListData(ScrollListAdapter* adapter, bool keepVelocityOnCountChange = true)
        : adapter_(adapter), keepVelocity_(keepVelocityOnCountChange) {}

    std::vector<T> list;

    int Count() const { return static_cast<int>(list.size()); }
    // Checked: an index outside the list throws (the adapter logs it) rather than reading garbage.
    T& operator[](int i) { return list.at(static_cast<std::size_t>(i)); }
    const T& operator[](int i) const { return list.at(static_cast<std::size_t>(i)); }

    void InsertItemsAtEnd(std::vector<T> items) { InsertItems(Count(), std::move(items)); }
    void InsertItems(int index, std::vector<T> items) {
        const int at = std::clamp(index, 0, Count());
        if (at != index)
            Log::Warning("[ScrollList] insert index " + std::to_string(index) + " clamped to the list");
        list.insert(list.begin() + at, std::make_move_iterator(items.begin()),
                    std::make_move_iterator(items.end()));
        Notify();
    }
    void RemoveItems(int index, int count) {
        const int from = std::clamp(index, 0, Count());
        const int to = std::clamp(index + std::max(count, 0), from, Count());
        if (from != index || to - from != count)
            Log::Warning("[ScrollList] removal of " + std::to_string(count) + " items at " +
                         std::to_string(index) + " clamped to the list");
        list.erase(list.begin() + from, list.begin() + to);
        Notify();
    }
    void ResetItems(std::vector<T> items) {
        list = std::move(items);
        Notify();
    }
    // After editing `list` directly.
    void NotifyListChangedExternally() { Notify(); }

private:
    void Notify() {
        if (ScrollListAdapter* a = adapter_.Get()) a->ResetItems(Count(), keepVelocity_);
    }
    Handle<ScrollListAdapter> adapter_;
    bool keepVelocity_ = true;
};

}  // namespace eng
