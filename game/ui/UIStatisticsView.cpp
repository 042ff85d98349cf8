/*
 * Connects the statistics page's widgets: Awake finds them and hooks the close button, and Start
 * has the list gather its rows before writing their total. Closing goes through UIMgr by page id.
 */
#include "game/ui/UIStatisticsView.h"

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/EUIPageID.h"
#include "game/ui/FindWidget.h"
#include "game/ui/UIMgr.h"
#include "game/ui/UIStatisticsListScroll.h"

namespace game {

void UIStatisticsView::Awake() {
    InitUI();
    AddEvent();
}

void UIStatisticsView::InitUI() {
    const eng::Transform* root = transform();
    closeBtn = FindWidget<eng::Button>(root, "Root/Icon_Close", "UIStatisticsView");
    listScroll = FindWidget<UIStatisticsListScroll>(root, "Root/Scroll View", "UIStatisticsView");
    total = FindWidget<eng::Text>(root, "Root/UI_AllProfit/UI_AllProfit_dollar/LabelValue_14",
                                  "UIStatisticsView");
    // Gives the list its way back to this view.
    if (UIStatisticsListScroll* list = listScroll.Get()) list->View = this;
}

void UIStatisticsView::AddEvent() {
    if (eng::Button* b = closeBtn.Get()) b->onClick.AddListener(this, &UIStatisticsView::OnCloseClicked);
}

void UIStatisticsView::Start() {
    UIStatisticsListScroll* list = listScroll.Get();
    // Without a list the total keeps the text the layout gave it.
    if (!list) return;
    // The total is that of the rows: they must be in before it is written.
    list->Start();
    SetTotal(list->total);
}

void UIStatisticsView::SetTotal(int value) {
    // Written as plain digits without separators, so 1500 appears as 1500.
    if (eng::Text* t = total.Get()) t->SetText(std::to_string(value));
}

void UIStatisticsView::OnCloseClicked() {
    UIMgr::Instance().Close(static_cast<int>(EUIPageID::UIStatistics));
}

}  // namespace game
