/*
 * Makes sure the masking object has a RectTransform, since that rectangle is the area it clips to.
 */
#include "engine/ui/RectMask.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"

namespace eng {

ENG_REGISTER_COMPONENT(RectMask);

RectTransform* RectMask::rectTransform() const {
    return dynamic_cast<RectTransform*>(transform());
}

void RectMask::Awake() {
    RectTransform::Ensure(*gameObject());
}

}  // namespace eng
