#pragma once
#include "engine/core/Object.h"
#include "game/framework/UIMonoBase.h"

namespace eng {
class Slider;
template <class T>
class Fields;
}  // namespace eng

namespace game {

// The loading screen's own show: fills its bar over showSeconds, then tells the screen's
// AutoLoading that the showing is over (once; it waits for one to be attached if need be).
class UILoadingView : public UIMonoBase {
    ENG_COMPONENT(UILoadingView)
public:
    float showSeconds = 1.5f;
    eng::Handle<eng::Slider> bar;

    static void Reflect(eng::Fields<UILoadingView>& f);

    void Update() override;
    float elapsed() const { return _elapsed; }
    bool finished() const { return _finished; }

private:
    float _elapsed = 0.f;
    bool _finished = false;
};

}  // namespace game
