#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/Tween.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class Graphic;
template <class T>
class Fields;
}  // namespace eng

namespace game {

// Flashes the UI graphics of its object from white to black each time it is enabled, through the
// "_Color" property of their own material copies.
class ColorAnimate : public eng::Component {
    ENG_COMPONENT(ColorAnimate)
public:
    glm::vec4 Emmision{1.f};
    float _flashTime = 0.23f;

    static void Reflect(eng::Fields<ColorAnimate>& f);

    void Start() override;
    void OnEnable() override;
    // After the tweens of the frame, so the drawn colour is this frame's.
    void LateUpdate() override;

    bool flashing() const { return flashTween.IsActive(); }

private:
    int _emissionColor = -1;
    std::vector<eng::Handle<eng::Graphic>> _renderers;
    eng::Tween flashTween;
};

}  // namespace game
