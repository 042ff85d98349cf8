#pragma once
#include "engine/core/Object.h"
#include "game/ui/UIBase.h"

namespace game {

class UIWelcomeBackView;

// The "Welcome back" popup: what the resort earned while the player was away (paid at the start).
class UIWelcomeBack : public UIBase {
    ENG_COMPONENT(UIWelcomeBack)
public:
    static constexpr int kSortingOrder = 1;
    eng::Handle<UIWelcomeBackView> view;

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
