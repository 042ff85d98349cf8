#pragma once
#include "engine/core/Object.h"
#include "game/framework/UIMonoBase.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

namespace game {

class UIStatisticsListScroll;

// The statistics page: the list of earning places and the total of their income.
class UIStatisticsView : public UIMonoBase {
    ENG_COMPONENT(UIStatisticsView)
public:
    eng::Handle<eng::Button> closeBtn;
    eng::Handle<UIStatisticsListScroll> listScroll;
    eng::Handle<eng::Text> total;

    void InitUI();
    void AddEvent();
    // Writes the number as decimal text to the total label.
    void SetTotal(int value);
    void OnCloseClicked();

    void Awake() override;
    void Start() override;
};

}  // namespace game
