/*
 * Reads canvas settings from prefab JSON, finds a canvas's place among its ancestors and works out
 * its scale. Enabled canvases are registered with UISystem, whose screen size scaleFactor() hands
 * to an enabled CanvasScaler on the same object. The ancestor walks skip disabled canvases, so
 * switching one off changes which canvas its descendants treat as root.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace eng {

ENG_REGISTER_COMPONENT(Canvas);
ENG_REGISTER_COMPONENT(CanvasScaler);

bool ReadField(const JsonRef& v, Canvas::RenderMode& out, PrefabContext&) {
    if (v.IsString()) {
        const std::string s = v.String();
        if (s == "ScreenSpaceOverlay")
            out = Canvas::RenderMode::ScreenSpaceOverlay;
        else if (s == "WorldSpace")
            out = Canvas::RenderMode::WorldSpace;
        else
            return false;
        return true;
    }
    if (!v.IsNumber()) return false;
    const int i = v.Int();
    // Numbers are cast straight to the enum, so only 0 and 2 pass; 1 is refused and out keeps its
    // value.
    if (i != 0 && i != 2) return false;
    out = static_cast<Canvas::RenderMode>(i);
    return true;
}

bool ReadField(const JsonRef& v, CanvasScaler::ScreenMatchMode& out, PrefabContext&) {
    // The index is cast to the enum, so the names must stay in the order of its values.
    static constexpr const char* kNames[] = {"MatchWidthOrHeight", "Expand", "Shrink"};
    if (v.IsString()) {
        const std::string s = v.String();
        for (int i = 0; i < 3; ++i)
            if (s == kNames[i]) {
                out = static_cast<CanvasScaler::ScreenMatchMode>(i);
                return true;
            }
        return false;
    }
    if (!v.IsNumber()) return false;
    const int i = v.Int();
    if (i < 0 || i > 2) return false;
    out = static_cast<CanvasScaler::ScreenMatchMode>(i);
    return true;
}

bool Canvas::isRootCanvas() const {
    for (GameObject* g = gameObject()->parentObject(); g; g = g->parentObject())
        if (auto* c = g->GetComponent<Canvas>(); c && c->enabled()) return false;
    return true;
}

// Keeps walking after a match, so the outermost enabled canvas wins, or this one when there is
// none above.
Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (GameObject* g = gameObject()->parentObject(); g; g = g->parentObject())
        if (auto* c = g->GetComponent<Canvas>(); c && c->enabled()) root = c;
    return root;
}

// Stops at the nearest enabled sorting root, unlike rootCanvas(), which goes to the top.
Canvas* Canvas::sortingCanvas() {
    if (isSortingRoot()) return this;
    for (GameObject* g = gameObject()->parentObject(); g; g = g->parentObject())
        if (auto* c = g->GetComponent<Canvas>(); c && c->enabled() && c->isSortingRoot()) return c;
    return this;
}

float Canvas::scaleFactor() const {
    if (auto* s = GetComponent<CanvasScaler>(); s && s->enabled())
        return s->ScaleFor(UISystem::Get().screenSize());
    return 1.f;
}

RectTransform* Canvas::rectTransform() const {
    return dynamic_cast<RectTransform*>(transform());
}

void Canvas::Awake() {
    RectTransform::Ensure(*gameObject());
}

void Canvas::OnEnable() {
    UISystem::Get().Register(this);
    if (RectTransform* r = rectTransform()) {
        r->UpdateLayout();
        r->UpdateLayoutRecursive();
    }
}

void Canvas::OnDisable() {
    // The engine or its UISystem may already be gone at shutdown, so neither is assumed here.
    if (Engine::Exists())
        if (auto* ui = Engine::Get().FindSystem<UISystem>()) ui->Unregister(this);
}

// Settings that cannot be used give scale 1 and one warning per scaler, since warned_ stays set.
float CanvasScaler::ScaleFor(glm::vec2 screen) const {
    auto bad = [this](const char* why) {
        if (!warned_) {
            warned_ = true;
            Log::Warning(std::string("[UI] CanvasScaler on ") + gameObject()->name() + ": " + why +
                         "; scale 1 used");
        }
        return 1.f;
    };
    if (uiScaleMode == ScaleMode::ConstantPixelSize) {
        if (!(constantScaleFactor > 0.f) || !std::isfinite(constantScaleFactor))
            return bad("scale factor is not positive");
        return constantScaleFactor;
    }
    if (!(referenceResolution.x > 0.f) || !(referenceResolution.y > 0.f))
        return bad("reference resolution is not positive");
    if (!(screen.x > 0.f) || !(screen.y > 0.f)) return 1.f;  // no screen yet
    const float sx = screen.x / referenceResolution.x;
    const float sy = screen.y / referenceResolution.y;
    if (screenMatchMode == ScreenMatchMode::Expand) return std::min(sx, sy);
    if (screenMatchMode == ScreenMatchMode::Shrink) return std::max(sx, sy);
    float m = matchWidthOrHeight;
    // Written as a negated test so that NaN becomes 0 as well.
    if (!(m >= 0.f)) m = 0.f;
    if (m > 1.f) m = 1.f;
    const float logW = std::log2(screen.x / referenceResolution.x);
    const float logH = std::log2(screen.y / referenceResolution.y);
    // Blending logarithms treats doubling and halving as equal and opposite. With a reference of
    // 800x600 and a screen of 1600x300 the ratios are 2 and 0.5, the logarithms 1 and -1; m = 0.5
    // gives 0, so scale 1, where a plain average would give 1.25.
    return std::exp2(logW + (logH - logW) * m);
}

}  // namespace eng
