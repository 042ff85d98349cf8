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
    // Hidden, the page is out of sight and takes no input; shown, it is back as it was.
    void OnHide() override;
    void OnShow() override;
    void OnDispose() override {}
};

}  // namespace game
