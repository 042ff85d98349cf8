#pragma once
// Layout that follows the shape of the screen: components that place UI elements themselves,
// run by the UI system before each frame's layout pass (parents before children), so a page
// rearranges itself when the window is turned or resized while it is open.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace eng {

class RectTransform;

// Base of the components that place elements. Enabled ones are run by the UI system.
class LayoutController : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    // Places what the controller owns; cheap when nothing changed since the last call.
    virtual void ApplyLayout() = 0;

protected:
    RectTransform* rectTransform() const;
    // Width and height of the root canvas this element draws in, in canvas units (0 when none).
    glm::vec2 CanvasSize() const;
};

// A second placement of the element for narrow canvases (a phone held upright): below
// `narrowerThan` canvas units of width the narrow placement applies, otherwise the placement the
// element had when it last was wide (as authored, or as code left it).
class NarrowPlacement : public LayoutController {
    ENG_COMPONENT(NarrowPlacement)
public:
    float narrowerThan = 1000.f;
    glm::vec2 narrowAnchorMin{0.5f, 0.5f};
    glm::vec2 narrowAnchorMax{0.5f, 0.5f};
    glm::vec2 narrowPivot{0.5f, 0.5f};
    glm::vec2 narrowPosition{0.f, 0.f};
    glm::vec2 narrowSize{100.f, 100.f};

    static void Reflect(auto& f) {
        f.Add("narrowerThan", &NarrowPlacement::narrowerThan)
            .Add("anchorMin", &NarrowPlacement::narrowAnchorMin)
            .Add("anchorMax", &NarrowPlacement::narrowAnchorMax)
            .Add("pivot", &NarrowPlacement::narrowPivot)
            .Add("anchoredPosition", &NarrowPlacement::narrowPosition)
            .Add("sizeDelta", &NarrowPlacement::narrowSize);
    }

    void ApplyLayout() override;
    bool narrow() const { return narrow_; }

private:
    bool narrow_ = false;
    glm::vec2 wide_[5]{};
};

// Arranges the active children in rows: as many per row as fit with every cell at least
// `minCellWidth` wide, rows from the top down. Within a row the cells share the width by their
// flexible width (a LayoutElement's, else 1), no more than `maxCellWidth` per unit of it, the
// row centred. When the children do not fill every row, the first row holds fewer and wider
// cells. With `fitHeight` the element's own height follows its rows, so it can sit at a screen
// edge and grow inwards. A child switched on or off rearranges the rest.
class FlowLayoutGroup : public LayoutController {
    ENG_COMPONENT(FlowLayoutGroup)
public:
    glm::vec4 padding{12.f, 12.f, 12.f, 12.f};  // left, right, top, bottom
    glm::vec2 spacing{12.f, 12.f};
    float minCellWidth = 260.f;
    float maxCellWidth = 420.f;
    float cellHeight = 104.f;
    bool fitHeight = true;

    static void Reflect(auto& f) {
        f.Add("padding", &FlowLayoutGroup::padding)
            .Add("spacing", &FlowLayoutGroup::spacing)
            .Add("minCellWidth", &FlowLayoutGroup::minCellWidth)
            .Add("maxCellWidth", &FlowLayoutGroup::maxCellWidth)
            .Add("cellHeight", &FlowLayoutGroup::cellHeight)
            .Add("fitHeight", &FlowLayoutGroup::fitHeight);
    }

    void ApplyLayout() override;
    int columns() const { return columns_; }
    int rows() const { return rows_; }

private:
    struct Cell {
        RectTransform* rect;
        float weight;
    };
    std::vector<Cell> cells_;  // this call's children; kept to spare the allocation
    float lastWidth_ = -1.f;
    int lastCount_ = -1;
    int columns_ = 0;
    int rows_ = 0;
};

// Keeps a centred design of `contentSize` canvas units inside the parent: the element is scaled
// down, never up, until that size and `margin` on every side fit. With `coverParent` the element
// is stretched over its parent and widened by the same factor, so that it still covers all of it
// (a dimming backdrop under it stays full screen); without, it keeps its own placement.
class ContentFitScaler : public LayoutController {
    ENG_COMPONENT(ContentFitScaler)
public:
    glm::vec2 contentSize{800.f, 600.f};
    float margin = 16.f;
    bool coverParent = true;

    static void Reflect(auto& f) {
        f.Add("contentSize", &ContentFitScaler::contentSize)
            .Add("margin", &ContentFitScaler::margin)
            .Add("coverParent", &ContentFitScaler::coverParent);
    }

    void ApplyLayout() override;
    float scale() const { return scale_; }

private:
    glm::vec2 lastParent_{-1.f};
    float scale_ = 1.f;
};

}  // namespace eng
