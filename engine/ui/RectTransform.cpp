#include "engine/ui/RectTransform.h"

#include <memory>

#include "engine/core/GameObject.h"

namespace eng {

RectTransform* RectTransform::Ensure(GameObject& go) {
    if (auto* r = dynamic_cast<RectTransform*>(go.transform())) return r;
    auto r = std::make_unique<RectTransform>();
    RectTransform* raw = r.get();
    go.ReplaceTransform(std::move(r));
    return raw;
}

}  // namespace eng
