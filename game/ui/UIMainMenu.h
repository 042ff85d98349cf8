#pragma once
#include "engine/core/Object.h"
#include "game/ui/UIBase.h"

namespace game {

class UIMainMenuView;

// The main menu page: fits its top bar to the safe area and attaches the view that does the work.
class UIMainMenu : public UIBase {
    ENG_COMPONENT(UIMainMenu)
public:
    eng::Handle<UIMainMenuView> view;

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
