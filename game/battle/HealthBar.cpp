/*
 * Keeps a bar, its trailing change and a number in step with the hit points of the unit in Target.
 * LateUpdate hands the frame time to Tick, which places the bar, writes the number and moves the
 * fill, in that order, while State is show. Once the fill has reached zero, Tick passes through
 * empty, where OnEmpty drops Target and runs the handler, and then rests in none until State is
 * set back, as ResetBar does. Without a Target, Tick does nothing.
 */
#include "game/battle/HealthBar.h"

#include <fmt/format.h>

#include <limits>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

ENG_REGISTER_COMPONENT(HealthBar);

void HealthBar::Reflect(eng::Fields<HealthBar>& f) {
    f.Add("WorldOffset", &HealthBar::WorldOffset)
        .Add("text", &HealthBar::text)
        .Add("dampening", &HealthBar::dampening)
        .Add("changeSpeed", &HealthBar::changeSpeed)
        .Add("useDamp", &HealthBar::useDamp)
        .Add("fillImage", &HealthBar::fillImage)
        .Add("deltaImage", &HealthBar::deltaImage);
}

namespace {
// The smallest positive float, so a comparison with it is in effect a test for zero or less: a
// sliver of 0.0001 still counts as filled.
constexpr float kEpsilon = std::numeric_limits<float>::denorm_min();

std::string FormatHp(float v, int unit) {
    return unit != 0 ? fmt::format("{:.2f}", v) : fmt::format("{:.0f}", v);
}
}  // namespace

void HealthBar::Awake() {
    // The fill images show a part of themselves (an image's kind cannot be authored in a prefab,
    // whose "type" names the component).
    for (eng::Image* img : {fillImage.Get(), deltaImage.Get()}) {
        if (!img) continue;
        img->type = eng::Image::Type::Filled;
        img->fillMethod = eng::Image::FillMethod::Horizontal;
    }
    DELTA = eng::Shader::PropertyToID("_Delta");
    FILL = eng::Shader::PropertyToID("_Fill");
    // A private copy, so that bars never share a fill.
    if (auto* renderer = gameObject()->GetComponent<eng::MeshRenderer>()) {
        mat = renderer->material();
    } else if (auto* image = gameObject()->GetComponent<eng::Image>()) {
        auto copy = image->material ? std::make_shared<eng::Material>(*image->material)
                                    : std::make_shared<eng::Material>("UI/Default");
        // Read before image->material is replaced below: the new UI/Default material takes over
        // the name the image asked for.
        if (!image->material) copy->name = image->materialName;
        image->material = copy;
        mat = copy;
    } else {
        eng::Log::Warning("No Renderer or Image attached to " + gameObject()->name());
    }
}

void HealthBar::ResetBar() {
    hasShotEmpty = false;
    State = StateType::show;
    fillTarget = 1.f;
}

float HealthBar::GetPercent(const IBuffable* target) {
    return target->CurrentHitPoint() / target->MaxHitPoint();
}

void HealthBar::OnEmpty() {
    if (!OnEmptyHandler || hasShotEmpty) return;
    Target.Reset();
    hasShotEmpty = true;
    // The call goes through a copy, so a handler that assigns OnEmptyHandler does not destroy the
    // function while it runs.
    auto action = OnEmptyHandler;
    action();
}

std::string HealthBar::GetCriticalText(const std::string& origin) {
    std::string out;
    for (char c : origin) {
        if (c == '.')
            out += c;
        else
            out += fmt::format("<sprite name=\"{0}\">", c);
    }
    return out;
}

void HealthBar::LateUpdate() {
    Tick(eng::Time::deltaTime());
}

void HealthBar::Tick(float deltaTime) {
    if (!Target) return;
    switch (State) {
        case StateType::empty:
            OnEmpty();
            State = StateType::none;
            break;
        case StateType::show:
            UpdatePosition();
            UpdateText();
            UpdateFill(deltaTime);
            if (fillTarget <= kEpsilon && delta <= kEpsilon) State = StateType::empty;
            break;
        case StateType::none:
            break;
    }
}

void HealthBar::UpdatePosition() {
    eng::RectTransform* root = Root.Get();
    IBuffable* target = Target.Get();
    if (!root || !target || !target->SelfThis()) return;
    eng::Camera* cam = _tempCamera.Get();
    if (!cam) {
        cam = eng::Camera::main();
        _tempCamera = cam;
    }
    if (!cam) return;
    const glm::vec3 p = cam->WorldToScreenPoint(target->SelfThis()->transform()->position() + WorldOffset);
    root->SetAnchoredPosition({p.x, p.y});
}

void HealthBar::UpdateText() {
    eng::Text* label = text.Get();
    IBuffable* target = Target.Get();
    if (!label || !target) return;
    curUnit = target->CurrentUnit();
    float v = target->CurrentHitPoint();
    // Values below 1 in a higher unit are shown one step down, since a step is a factor of 1000:
    // 0.5 in unit 2 becomes "500.00" in unit 1.
    if (v >= 1.f || target->CurrentUnit() <= 0) {
        final = FormatHp(v, curUnit);
    } else {
        v *= 1000.f;
        isChangeUnit = true;
        curUnit = target->CurrentUnit() - 1;
        // A second step down is taken when the first is not enough and a unit is left: 0.0005 in
        // unit 2 becomes 0.5, then 500 in unit 0, printed without decimals.
        if (curUnit >= 1 && v < 1.f) {
            curUnit = target->CurrentUnit() - 2;
            v *= 1000.f;
        }
        final = FormatHp(v, curUnit);
    }
    if (curUnit <= 0) unitAbbreviation.clear();
    label->SetText(isChangeUnit || curUnit >= 1 ? final + " " + unitAbbreviation : final);
}

void HealthBar::UpdateFill() {
    UpdateFill(eng::Time::deltaTime());
}

void HealthBar::UpdateFill(float deltaTime) {
    IBuffable* target = Target.Get();
    if (!target) return;
    const float p = GetPercent(target);
    if (useDamp) {
        // delta takes up the jump before fillTarget is overwritten, so the trailing edge,
        // fillTarget - delta, starts where the fill stood. From 1 to 0.6 with a dampening of 5 and
        // a frame of 0.02 s: delta is -0.4, t is 0.1, delta shrinks to -0.36 and the trailing
        // image shows 0.96.
        delta += p - fillTarget;
        fillTarget = p;
        // The clamp keeps a long frame from carrying delta past zero.
        const float t = std::clamp(deltaTime * dampening, 0.f, 1.f);
        delta = delta + (0.f - delta) * t;
    } else {
        fillTarget = p;
        delta = 0.f;
    }
    if (mat) {
        mat->SetFloat(DELTA, delta);
        mat->SetFloat(FILL, fillTarget);
    }
    if (auto* img = fillImage.Get()) img->SetFillAmount(fillTarget);
    if (auto* img = deltaImage.Get()) img->SetFillAmount(fillTarget - delta);
}

}  // namespace game
