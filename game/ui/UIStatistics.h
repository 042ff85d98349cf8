#pragma once
#include "engine/core/Object.h"
#include "game/ui/UIBase.h"

namespace game {

class UIStatisticsView;

// Page 8: what each kind of place has earned since the resort was built.
class UIStatistics : public UIBase {
    ENG_COMPONENT(UIStatistics)
public:
    eng::Handle<UIStatisticsView> view;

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
