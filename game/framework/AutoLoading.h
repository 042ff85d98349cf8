#pragma once
#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/UIEvent.h"
#include "game/framework/MonoBase.h"

namespace game {

// Carried by every loading screen: keeps the screen up across scene loads and tells its
// listeners, one second after the screen says it has finished.
class AutoLoading : public MonoBase {
    ENG_COMPONENT(AutoLoading)
public:
    // The actions to run when the screen has finished, in registration order.
    eng::UIEvent<> OnFinishLoading;

    void Start() override;
    // Called by the loading screen itself when its showing is over.
    void FinishLoading();
};

}  // namespace game
