/*
 * Declares the settings controller as a thin shell: OnStart is the one hook that does work, and
 * the switches and buttons belong to the view it adds.
 */
#pragma once
#include "engine/core/Object.h"
#include "game/ui/UIBase.h"

namespace game {

class UISettingView;

// Page 7: the settings switches.
class UISetting : public UIBase {
    ENG_COMPONENT(UISetting)
public:
    // Empty until OnStart has run, and afterwards too if the page has no root.
    eng::Handle<UISettingView> view;

protected:
    void OnAwake() override {}
    void OnStart() override;
    void AddEventListener() override {}
    void FillStaticContent() override {}
    void FillDynamicContent() override {}
    void RemoveEventListener() override {}
    void OnHide() override {}
    void OnShow() override {}
    void OnDispose() override {}
};

}  // namespace game
