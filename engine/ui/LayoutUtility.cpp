/*
 * Answers layout queries by scanning the components of one object and letting their priorities
 * decide each property separately. The min, preferred and flexible queries all go through
 * GetLayoutProperty with a default of 0.
 */
#include "engine/ui/LayoutUtility.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutElement.h"

namespace eng {

float LayoutUtility::GetLayoutProperty(RectTransform* rect, float (ILayoutElement::*property)(),
                                       float defaultValue) {
    if (!rect) return defaultValue;
    float value = defaultValue;
    int best = std::numeric_limits<int>::min();
    for (const auto& c : rect->gameObject()->components()) {
        auto* element = dynamic_cast<ILayoutElement*>(c.get());
        if (!element || !c->enabled()) continue;
        const int priority = element->layoutPriority();
        if (priority < best) continue;
        const float v = (element->*property)();
        // The negated test also catches NaN. Skipping before best is raised lets a lower priority
        // answer: an image 64 wide at priority 0 still gives 64 beside a LayoutElement at priority
        // 1 whose value is -1, but 20 if that value is 20.
        if (!(v >= 0.f) || !std::isfinite(v)) continue;  // no opinion (or nonsense)
        if (priority > best) {
            value = v;
            best = priority;
        } else {
            value = std::max(value, v);
        }
    }
    return value;
}

float LayoutUtility::GetMinSize(RectTransform* rect, Axis axis) {
    return GetLayoutProperty(
        rect, axis == Axis::Horizontal ? &ILayoutElement::minWidth : &ILayoutElement::minHeight, 0.f);
}

float LayoutUtility::GetPreferredSize(RectTransform* rect, Axis axis) {
    const float preferred = GetLayoutProperty(
        rect, axis == Axis::Horizontal ? &ILayoutElement::preferredWidth : &ILayoutElement::preferredHeight,
        0.f);
    // The two sizes may come from different components, so a minimum of 50 lifts a preferred 30 to
    // 50.
    return std::max(GetMinSize(rect, axis), preferred);
}

float LayoutUtility::GetFlexibleSize(RectTransform* rect, Axis axis) {
    return GetLayoutProperty(
        rect, axis == Axis::Horizontal ? &ILayoutElement::flexibleWidth : &ILayoutElement::flexibleHeight,
        0.f);
}

}  // namespace eng
