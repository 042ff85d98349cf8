#pragma once
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "game/framework/MonoBase.h"

namespace eng {
class Image;
}

namespace game {

// The loading screen's own timer: fills its bar over `seconds`, then tells the screen's
// AutoLoading that the showing is over (once).
class LoadingScreen : public MonoBase {
    ENG_COMPONENT(LoadingScreen)
public:
    float seconds = 1.f;
    eng::Handle<eng::Image> bar;

    static void Reflect(eng::Fields<LoadingScreen>& f);

    void Start() override;
    void Update() override;
    bool finished() const { return finished_; }

private:
    float elapsed_ = 0.f;
    bool finished_ = false;
};

}  // namespace game
