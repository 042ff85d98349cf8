#pragma once
#include "engine/ui/UIEvent.h"
#include "game/framework/MonoBase.h"

namespace game {

// Carried by every loading screen: keeps the screen up across scene loads and, one second after
// the screen says its showing is over, runs the actions registered on OnFinishLoading.
class AutoLoading : public MonoBase {
    ENG_COMPONENT(AutoLoading)
public:
    // In registration order; adding or removing while they run takes effect the next time.
    eng::UIEvent<> OnFinishLoading;

    void Start() override;
    // Called by the loading screen asset itself. Every call runs the actions once, a second later.
    void FinishLoading();

private:
    eng::Task<void> FinishLater();
};

}  // namespace game
