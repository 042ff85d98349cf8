/*
 * Places UI elements by the size of what surrounds them: the canvas width picks one of two
 * placements, the element's own width decides a grid of child cells, and the parent's size sets a
 * scale. Enabling a controller registers it with the UI system and applies its layout at once;
 * disabling unregisters it. Each ApplyLayout remembers what it last worked from and returns early
 * while that is unchanged.
 */
#include "engine/ui/ScreenLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace eng {

ENG_REGISTER_COMPONENT(NarrowPlacement);
ENG_REGISTER_COMPONENT(FlowLayoutGroup);
ENG_REGISTER_COMPONENT(ContentFitScaler);

void LayoutController::OnEnable() {
    UISystem::Get().RegisterLayoutController(this);
    ApplyLayout();
}

void LayoutController::OnDisable() {
    // At shutdown the engine or its UI system can already be gone, leaving nothing to unregister
    // from.
    if (Engine::Exists())
        if (auto* ui = Engine::Get().FindSystem<UISystem>()) ui->UnregisterLayoutController(this);
}

RectTransform* LayoutController::rectTransform() const {
    return dynamic_cast<RectTransform*>(transform());
}

glm::vec2 LayoutController::CanvasSize() const {
    Canvas* root = nullptr;
    // Walks to the top and keeps overwriting root, so the outermost enabled canvas wins over
    // nested ones.
    for (GameObject* g = gameObject(); g; g = g->parentObject())
        if (auto* c = g->GetComponent<Canvas>(); c && c->enabled()) root = c;
    RectTransform* rt = root ? root->rectTransform() : nullptr;
    return rt ? rt->rect().size() : glm::vec2(0.f);
}

void NarrowPlacement::ApplyLayout() {
    RectTransform* rt = rectTransform();
    const float width = CanvasSize().x;
    // Without a canvas the width is 0, which would count as narrow; the negated test also turns
    // away NaN.
    if (!rt || !(width > 0.f)) return;
    const bool want = width < narrowerThan;
    if (want == narrow_) return;
    if (want) {
        // Saved at the moment of switching, so going wide again restores the latest wide
        // placement. narrow_ starts false, so wide_ is filled before it is read.
        wide_[0] = rt->anchorMin();
        wide_[1] = rt->anchorMax();
        wide_[2] = rt->pivot();
        wide_[3] = rt->anchoredPosition();
        wide_[4] = rt->sizeDelta();
        rt->SetPlacement(narrowAnchorMin, narrowAnchorMax, narrowPivot, narrowPosition, narrowSize);
    } else {
        rt->SetPlacement(wide_[0], wide_[1], wide_[2], wide_[3], wide_[4]);
    }
    narrow_ = want;
}

void FlowLayoutGroup::ApplyLayout() {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    cells_.clear();
    for (const auto& child : gameObject()->children()) {
        auto* crt = dynamic_cast<RectTransform*>(child->transform());
        if (!child->activeSelf() || !crt) continue;
        const float w = LayoutUtility::GetFlexibleSize(crt, RectTransform::Axis::Horizontal);
        // Zero or negative weights become 1, so unitOf does not divide by zero.
        cells_.push_back({crt, w > 0.f ? w : 1.f});
    }
    const int count = static_cast<int>(cells_.size());
    const float width = rt->rect().width;
    if (width == lastWidth_ && count == lastCount_) return;
    lastWidth_ = width;
    lastCount_ = count;

    const float avail = std::max(0.f, width - padding.x - padding.y);
    // The width of one unit of flexible width in a row of cells [first, first + n).
    const auto unitOf = [&](int first, int n) {
        float weights = 0.f;
        for (int i = first; i < first + n; ++i) weights += cells_[static_cast<std::size_t>(i)].weight;
        float unit = (avail - static_cast<float>(n - 1) * spacing.x) / weights;
        if (maxCellWidth > 0.f) unit = std::min(unit, maxCellWidth);
        return std::max(unit, 0.f);
    };
    // Later rows are full and the first takes the remainder: 7 cells in 3 columns give 3 rows with
    // 7 - 2 * 3 = 1 cell on top.
    const auto firstRowOf = [&](int cols) {
        const int rows = (count + cols - 1) / cols;
        return count - (rows - 1) * cols;
    };
    // The most columns with which no cell is narrower than the minimum; one column at worst.
    int cols = std::max(1, count);
    // With the default settings, 3 cells of weight 1 and a width of 800, avail is 776. Three
    // columns give (776 - 24) / 3 = 250.7, under 260; two give one cell of 420 above two of 382,
    // which fits.
    for (; cols > 1; --cols) {
        bool fits = true;
        for (int first = 0, row = 0; first < count && fits; ++row) {
            const int n = row == 0 ? firstRowOf(cols) : cols;
            const float unit = unitOf(first, n);
            for (int i = first; i < first + n; ++i)
                if (unit * cells_[static_cast<std::size_t>(i)].weight < minCellWidth) fits = false;
            first += n;
        }
        if (fits) break;
    }
    const int rows = count > 0 ? (count + cols - 1) / cols : 0;
    columns_ = count > 0 ? cols : 0;
    rows_ = rows;

    if (fitHeight) {
        const float h = padding.z + padding.w + static_cast<float>(rows) * cellHeight +
                        static_cast<float>(std::max(0, rows - 1)) * spacing.y;
        rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, h);
    }
    for (int first = 0, row = 0; first < count; ++row) {
        const int n = row == 0 ? firstRowOf(cols) : cols;
        const float unit = unitOf(first, n);
        float rowWidth = static_cast<float>(n - 1) * spacing.x;
        for (int i = first; i < first + n; ++i) rowWidth += unit * cells_[static_cast<std::size_t>(i)].weight;
        // What the cap leaves over is split between both sides: a single 420 cell in 776 starts at
        // 12 + 356 / 2 = 190.
        float x = padding.x + (avail - rowWidth) * 0.5f;
        const float y = -(padding.z + static_cast<float>(row) * (cellHeight + spacing.y));
        for (int i = first; i < first + n; ++i) {
            const Cell& c = cells_[static_cast<std::size_t>(i)];
            const float w = unit * c.weight;
            c.rect->SetPlacement({0.f, 1.f}, {0.f, 1.f}, {0.f, 1.f}, {x, y}, {w, cellHeight});
            x += w + spacing.x;
        }
        first += n;
    }
}

void ContentFitScaler::ApplyLayout() {
    RectTransform* rt = rectTransform();
    auto* parent = rt ? dynamic_cast<RectTransform*>(rt->parent()) : nullptr;
    if (!parent) return;
    const glm::vec2 p = parent->rect().size();
    if (p == lastParent_ || !(p.x > 0.f) || !(p.y > 0.f)) return;
    lastParent_ = p;
    float s = 1.f;
    if (contentSize.x > 0.f) s = std::min(s, (p.x - 2.f * margin) / contentSize.x);
    if (contentSize.y > 0.f) s = std::min(s, (p.y - 2.f * margin) / contentSize.y);
    s = std::max(s, 0.1f);  // a window too small for anything still shows something
    scale_ = s;
    rt->localScale = glm::vec3(s, s, 1.f);
    // With the defaults, a 600 by 600 parent gives s = min(568 / 800, 568 / 600) = 0.71. The size
    // delta 600 / 0.71 - 600 = 245 makes the element 845 wide, which scales back to 600.
    if (coverParent) rt->SetPlacement({0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f}, p / s - p);
}

}  // namespace eng
