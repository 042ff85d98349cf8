/*
 * Puts one statistics row on screen: CollectViews looks up the widgets under the row's root, and
 * UpdateViews writes a model's values into the texts. CollectViews has to come first, because
 * UpdateViews silently skips a text whose handle is empty.
 */
#include "game/ui/StatisticsVH.h"

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/FindWidget.h"
#include "game/ui/StatisticsModel.h"

namespace game {

void StatisticsVH::CollectViews() {
    const eng::Transform* r = root.Get();
    _nameLabel = FindWidget<eng::Text>(r, "Text_FacilityProfit_8", "StatisticsVH");
    _totalIncom = FindWidget<eng::Text>(r, "UI_FacilityProfit/DollarCount_9", "StatisticsVH");
    _totalPeopleCount = FindWidget<eng::Text>(r, "UI_LineUp/PeopleCount_11", "StatisticsVH");
    _locateBtn = FindWidget<eng::Button>(r, "Icon_Position_10", "StatisticsVH");
}

bool StatisticsVH::CanPresentModelType(std::type_index) const {
    return false;
}

void StatisticsVH::UpdateViews(const BaseModel& model) {
    // The cast gives null for a model of another type, which is passed to the base class instead.
    const auto* row = dynamic_cast<const StatisticsModel*>(&model);
    if (!row) {
        BaseVH::UpdateViews(model);
        return;
    }
    if (eng::Text* t = _nameLabel.Get()) t->SetText(row->FacilityName);
    if (eng::Text* t = _totalIncom.Get()) t->SetText(std::to_string(row->TotalIncome));
    // The people figure is TouristUsage; Count is not shown.
    if (eng::Text* t = _totalPeopleCount.Get()) t->SetText(std::to_string(row->TouristUsage));
}

}  // namespace game
