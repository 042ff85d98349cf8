/*
 * Runs a tween that writes the flash colour into Emmision, and copies that value to the graphics'
 * materials in LateUpdate. The tween begins in OnEnable, while the property id and the material
 * copies are prepared in Start; until Start has run, the list of graphics is empty and LateUpdate
 * changes nothing.
 */
#include "game/util/ColorAnimate.h"

#include <memory>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/ui/Graphic.h"

namespace game {

ENG_REGISTER_COMPONENT(ColorAnimate);

void ColorAnimate::Reflect(eng::Fields<ColorAnimate>& f) {
    f.Add("flashTime", &ColorAnimate::_flashTime);
}

void ColorAnimate::Start() {
    _emissionColor = eng::Shader::PropertyToID("_Color");
    _renderers.clear();
    // Only graphics on this very object are taken; those on child objects keep their materials.
    for (const auto& c : gameObject()->components()) {
        auto* g = dynamic_cast<eng::Graphic*>(c.get());
        if (!g) continue;
        // An own copy, so the flash shows on this object only.
        auto copy = g->material ? std::make_shared<eng::Material>(*g->material)
                                : std::make_shared<eng::Material>("UI/Default");
        copy->name = (g->material               ? g->material->name
                      : g->materialName.empty() ? std::string("UI/Default")
                                                : g->materialName) +
                     " (Instance)";
        g->material = std::move(copy);
        _renderers.emplace_back(g);
    }
}

void ColorAnimate::OnEnable() {
    // Enabling again during a flash ends the running tween, so two of them do not write Emmision
    // in turn.
    flashTween.Kill();
    Emmision = glm::vec4(1.f);
    flashTween = eng::tween::Value(glm::vec4(1.f), glm::vec4(0.f, 0.f, 0.f, 1.f), _flashTime,
                                   [this](const glm::vec4& c) { Emmision = c; })
                     .SetLink(this);
}

void ColorAnimate::LateUpdate() {
    for (const auto& h : _renderers)
        if (eng::Graphic* g = h.Get(); g && g->material) g->material->SetColor(_emissionColor, Emmision);
}

}  // namespace game
