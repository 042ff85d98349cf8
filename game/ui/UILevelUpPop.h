#pragma once
#include "engine/core/Object.h"
#include "game/ui/UIBase.h"

namespace game {

class UILevelUpPopView;

// The level-up popup; opened with the reward of the level just left (an int).
class UILevelUpPop : public UIBase {
    ENG_COMPONENT(UILevelUpPop)
public:
    static constexpr int kSortingOrder = 1;
    eng::Handle<UILevelUpPopView> view;

protected:
    void OnAwake() override {}
    void OnStart() override;
    void AddEventListener() override {}
    void FillStaticContent() override {}
    void FillDynamicContent() override {}
    void RemoveEventListener() override {}
    void OnHide() override {}
    // Showing the open popup again keeps the reward it shows.
    void OnShow() override {}
    void OnDispose() override {}
};

}  // namespace game
