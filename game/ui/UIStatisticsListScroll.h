#pragma once
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/ScrollList.h"
#include "game/ui/BaseModel.h"
#include "game/ui/MyParams.h"
#include "game/ui/StatisticsModel.h"

namespace eng {
template <class T>
class Fields;
}

namespace game {

class UIStatisticsView;

// The statistics page's list: one row per kind of earning place the facility registry holds,
// with the resort model's figures for that kind, gathered once, when the list starts. The rows are a
// snapshot; a new page gathers them again.
class UIStatisticsListScroll : public eng::ScrollListAdapter {
    ENG_COMPONENT(UIStatisticsListScroll)
public:
    MyParams _Params;
    eng::Handle<UIStatisticsView> View;
    // The sum of the rows' income.
    int total = 0;
    eng::ListData<std::shared_ptr<BaseModel>> Data;

    static void Reflect(eng::Fields<UIStatisticsListScroll>& f);

    // Gathers the rows (once; later calls do nothing). The engine calls it on the list's first
    // frame; the view calls it too, so that the total it shows never precedes the rows.
    void Start() override;
    bool HasGathered() const { return gathered_; }

    // Rows in the order water house, bar, restaurant, swimming pool, sunshine seat, each kind
    // only when the resort has a place of it; sets `total`.
    std::vector<StatisticsModel> CollectInformations();
    static void TryAddModel(std::vector<StatisticsModel>& list, const StatisticsModel& model);

    std::unique_ptr<eng::ItemViewsHolder> CreateViewsHolder(int itemIndex) override;
    void UpdateViewsHolder(eng::ItemViewsHolder& holder) override;

private:
    bool gathered_ = false;
};

}  // namespace game
