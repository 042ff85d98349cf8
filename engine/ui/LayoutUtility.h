#pragma once
#include "engine/ui/RectTransform.h"

namespace eng {

class ILayoutElement;

// The sizes an element asks for along an axis, from the layout elements on its object (its text,
// image, LayoutElement). Disabled components are left out; an inactive object still answers, so
// a page can be measured before it is shown.
class LayoutUtility {
public:
    using Axis = RectTransform::Axis;

    // 0 without an opinion.
    static float GetMinSize(RectTransform* rect, Axis axis);
    // At least the minimum size; 0 without an opinion.
    static float GetPreferredSize(RectTransform* rect, Axis axis);
    // 0 without an opinion.
    static float GetFlexibleSize(RectTransform* rect, Axis axis);

    // The winning value of one property among the object's layout elements, or defaultValue.
    static float GetLayoutProperty(RectTransform* rect, float (ILayoutElement::*property)(),
                                   float defaultValue);
};

}  // namespace eng
