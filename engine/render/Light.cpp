/*
 * Keeps a per-engine list that lights join when enabled and leave when disabled, and takes the
 * first active one as the main light. The ambient colours live in the same state. Without an
 * engine, reads give the defaults and writes are dropped.
 */
#include "engine/render/Light.h"

#include <algorithm>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

namespace eng {

ENG_REGISTER_COMPONENT(Light);

namespace {

// A bright sky and a warm ground keep shadowed sides friendly rather than grey.
constexpr glm::vec4 kSky{0.62f, 0.70f, 0.80f, 1.f};
constexpr glm::vec4 kGround{0.46f, 0.40f, 0.34f, 1.f};

class LightState : public EngineSystem {
public:
    explicit LightState(Engine&) {}
    void Tick(FramePhase) override {}
    std::vector<Handle<Light>> lights;
    glm::vec4 sky = kSky;
    glm::vec4 ground = kGround;
};

LightState* State() {
    return Engine::Exists() ? &Engine::Get().System<LightState>() : nullptr;
}

}  // namespace

void Light::Reflect(Fields<Light>& f) {
    f.Add("color", &Light::color).Add("intensity", &Light::intensity);
}

glm::vec3 Light::direction() const {
    return glm::normalize(transform()->forward());
}

Light* Light::main() {
    LightState* s = State();
    if (!s) return nullptr;
    // The list is in order of enabling, so a light switched off and on again moves behind the
    // others.
    for (const auto& h : s->lights)
        if (Light* l = h.Get(); l && l->isActiveAndEnabled()) return l;
    return nullptr;
}

void Light::OnEnable() {
    if (LightState* s = State()) s->lights.emplace_back(this);
}

void Light::OnDisable() {
    // Handles that have become empty are swept out along with this light's own, so dead entries
    // don't pile up.
    if (LightState* s = State())
        s->lights.erase(
            std::remove_if(s->lights.begin(), s->lights.end(),
                           [this](const Handle<Light>& h) { return h.IsEmpty() || h.Get() == this; }),
            s->lights.end());
}

glm::vec4 RenderSettings::ambientSkyColor() {
    LightState* s = State();
    return s ? s->sky : kSky;
}

glm::vec4 RenderSettings::ambientGroundColor() {
    LightState* s = State();
    return s ? s->ground : kGround;
}

void RenderSettings::SetAmbient(const glm::vec4& sky, const glm::vec4& ground) {
    if (LightState* s = State()) {
        s->sky = sky;
        s->ground = ground;
    }
}

}  // namespace eng
