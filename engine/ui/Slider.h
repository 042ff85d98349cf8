#pragma once
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace eng {

class RectTransform;

// A value between min and max, shown by a fill and a handle and set by pressing or dragging
// along it. The value is always kept inside the range (and whole when asked).
class Slider : public Selectable, public IInitializePotentialDragHandler, public IDragHandler {
    ENG_COMPONENT(Slider)
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    Handle<RectTransform> fillRect;
    Handle<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    UIEvent<float> onValueChanged;

    static void Reflect(auto& f) {
        f.template Base<Selectable>();
        f.Add("fillRect", &Slider::fillRect)
            .Add("handleRect", &Slider::handleRect)
            .Add("direction", &Slider::direction)
            .Add("minValue", &Slider::min_)
            .Add("maxValue", &Slider::max_)
            .Add("wholeNumbers", &Slider::whole_)
            .Add("value", &Slider::value_);
    }

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    bool wholeNumbers() const { return whole_; }
    float value() const { return value_; }
    // Where the value lies in the range, 0..1 (0 when the range is empty).
    float normalizedValue() const;

    // Clamped (and rounded for whole numbers); listeners run when the stored value changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    void SetNormalizedValue(float n);
    // Changing the range re-clamps the value and tells the listeners if that moved it.
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetWholeNumbers(bool on);

    void Awake() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;

private:
    void Set(float v, bool notify);
    float Clamp(float v) const;
    void UpdateVisuals();
    void SetFromPointer(const PointerEventData& e);

    float min_ = 0.f;
    float max_ = 1.f;
    bool whole_ = false;
    float value_ = 0.f;
};

}  // namespace eng
