#pragma once
#include "engine/core/Component.h"

namespace eng {

class RectTransform;

// Clips the UI below it to its own rectangle: nothing outside it is drawn or hit (a scroll list's
// viewport carries one so that rows scrolled out of view take no clicks).
class RectMask : public Component {
    ENG_COMPONENT(RectMask)
public:
    RectTransform* rectTransform() const;
    void Awake() override;
};

}  // namespace eng
