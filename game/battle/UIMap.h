#pragma once
#include "engine/assets/ComponentRegistry.h"
#include "game/ui/UIBase.h"

namespace game {

// The chapter map of the battle mode. The window shows its asset as authored: it fills in nothing and
// handles no events.
class UIMap : public UIBase {
    ENG_COMPONENT(UIMap)
protected:
    void OnAwake() override {}
    void OnStart() override {}
    void AddEventListener() override {}
    void FillStaticContent() override {}
    void FillDynamicContent() override {}
    void RemoveEventListener() override {}
    void OnHide() override {}
    void OnShow() override {}
    void OnDispose() override {}
};

}  // namespace game
