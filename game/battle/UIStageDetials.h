#pragma once
#include "engine/assets/ComponentRegistry.h"
#include "game/ui/UIBase.h"

namespace game {

// The details of one stage. The window shows its asset as authored: it fills in nothing and
// handles no events.
class UIStageDetials : public UIBase {
    ENG_COMPONENT(UIStageDetials)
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
