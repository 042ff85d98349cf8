#pragma once
#include "engine/core/Component.h"

namespace eng {

// What a UI element would like to measure, read by layout code through LayoutUtility. A value
// below 0 means "no opinion". Among the enabled components of one object that have an opinion,
// the one with the highest priority wins, and the largest value among equals.
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual float minWidth() { return -1.f; }
    virtual float preferredWidth() { return -1.f; }
    virtual float flexibleWidth() { return -1.f; }
    virtual float minHeight() { return -1.f; }
    virtual float preferredHeight() { return -1.f; }
    virtual float flexibleHeight() { return -1.f; }
    virtual int layoutPriority() { return 0; }
};

// Sizes set by hand (from a prefab or code) that override what the object's text or image would
// ask for. Unset values are -1.
class LayoutElement : public Component, public ILayoutElement {
    ENG_COMPONENT(LayoutElement)
public:
    float minWidthValue = -1.f;
    float minHeightValue = -1.f;
    float preferredWidthValue = -1.f;
    float preferredHeightValue = -1.f;
    float flexibleWidthValue = -1.f;
    float flexibleHeightValue = -1.f;
    int priority = 1;

    static void Reflect(auto& f) {
        f.Add("minWidth", &LayoutElement::minWidthValue)
            .Add("minHeight", &LayoutElement::minHeightValue)
            .Add("preferredWidth", &LayoutElement::preferredWidthValue)
            .Add("preferredHeight", &LayoutElement::preferredHeightValue)
            .Add("flexibleWidth", &LayoutElement::flexibleWidthValue)
            .Add("flexibleHeight", &LayoutElement::flexibleHeightValue)
            .Add("layoutPriority", &LayoutElement::priority);
    }

    float minWidth() override { return minWidthValue; }
    float preferredWidth() override { return preferredWidthValue; }
    float flexibleWidth() override { return flexibleWidthValue; }
    float minHeight() override { return minHeightValue; }
    float preferredHeight() override { return preferredHeightValue; }
    float flexibleHeight() override { return flexibleHeightValue; }
    int layoutPriority() override { return priority; }
};

}  // namespace eng
