/*
 * Start builds the rows once and hands them to the list. CollectInformations visits the earning
 * places to learn which kinds are present and what they are called, then takes the figures from
 * ResortEconomy, drops kinds without a place and sets the total. CreateViewsHolder makes the view
 * of a row, and UpdateViewsHolder fills it from Data.
 */
#include "game/ui/UIStatisticsListScroll.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/config/Building01Info.h"
#include "game/resort/Facility.h"
#include "game/resort/FacilityFacade.h"
#include "game/resort/FacilityKind.h"
#include "game/resort/IStatisticable.h"
#include "game/resort/ResortEconomy.h"
#include "game/ui/StatisticsVH.h"

namespace game {

namespace {

// Income of a long session can pass what a 32-bit sum holds: stop at the largest value rather
// than wrap to a negative figure.
int SaturatingAdd(int a, int b) {
    // Summed in 64 bits, where two ints cannot overflow: INT_MAX plus 1 gives 2147483648, which
    // comes back as 2147483647.
    const long long s = static_cast<long long>(a) + static_cast<long long>(b);
    if (s > INT_MAX) return INT_MAX;
    if (s < INT_MIN) return INT_MIN;
    return static_cast<int>(s);
}

void CountInto(StatisticsModel& row, const IStatisticable& place, const std::optional<Building01Info>& info,
               const eng::Component& who) {
    // The first place with a configured name names the row, and later ones skip this. A config row
    // with an empty name leaves it to the next place, without a warning.
    if (row.FacilityName.empty()) {
        if (info && info->Name && !info->Name->empty())
            row.FacilityName = *info->Name;
        else if (!info)
            eng::Log::Warning("[UIStatistics] " + who.gameObject()->name() +
                              " has no config row to name its row");
    }
    row.TotalIncome = SaturatingAdd(row.TotalIncome, place.TotalInCome());
    row.TouristUsage = SaturatingAdd(row.TouristUsage, place.TouristUsage());
    ++row.Count;
}

}  // namespace

void UIStatisticsListScroll::Reflect(eng::Fields<UIStatisticsListScroll>& f) {
    f.Base<eng::ScrollListAdapter>();
    f.Add("Params", &UIStatisticsListScroll::_Params);
}

void UIStatisticsListScroll::Start() {
    if (gathered_) return;
    gathered_ = true;
    // Settled before the base class starts; an empty parameter keeps the template already set.
    if (!_Params.ItemTemplate.empty()) itemTemplate = _Params.ItemTemplate;
    if (itemTemplate.empty())
        eng::Log::Error("[UIStatistics] " + gameObject()->name() + " has no row template");
    ScrollListAdapter::Start();
    Data = eng::ListData<std::shared_ptr<BaseModel>>(this, true);
    for (StatisticsModel& row : CollectInformations())
        Data.list.push_back(std::make_shared<StatisticsModel>(row));
    // One notice after the last row instead of one for each.
    Data.NotifyListChangedExternally();
}

std::vector<StatisticsModel> UIStatisticsListScroll::CollectInformations() {
    // One row per registered kind of place, in the kinds' order.
    const std::vector<const FacilityKind*> kinds = FacilityKinds::InOrder();
    std::vector<StatisticsModel> byKind(kinds.size());
    FacilityFacade::Instance().ForEachEarningPlace([&](const eng::Component& place) {
        const FacilityKind* kind = FacilityKinds::Of(place);
        if (!kind) return;
        // byKind runs parallel to kinds, so Of must return a pointer that InOrder also lists;
        // otherwise the index would be past the end.
        const auto at = static_cast<std::size_t>(std::find(kinds.begin(), kinds.end(), kind) - kinds.begin());
        CountInto(byKind[at], *kind->statistics(place), kind->info(place), place);
    });

    // The figures are the model's per kind of place: they outlive the places' models, which an
    // upgrade replaces, and the session.
    std::vector<StatisticsModel> rows;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const PlaceTotals t = ResortEconomy::Instance().Totals(kinds[i]->name);
        // These figures replace the sums CountInto made; its name and count stay. The cap comes
        // before the cast: an income of 3000000000 is shown as 2147483647.
        byKind[i].TotalIncome = static_cast<int>(std::min<std::int64_t>(t.income, INT_MAX));
        byKind[i].TouristUsage = static_cast<int>(std::min<std::int64_t>(t.uses, INT_MAX));
        TryAddModel(rows, byKind[i]);
    }

    total = 0;
    for (const StatisticsModel& row : rows) total = SaturatingAdd(total, row.TotalIncome);
    return rows;
}

void UIStatisticsListScroll::TryAddModel(std::vector<StatisticsModel>& list, const StatisticsModel& model) {
    // A kind whose places are all gone gets no row, even if it has earned, and so is left out of
    // the total too.
    if (model.Count > 0) list.push_back(model);
}

std::unique_ptr<eng::ItemViewsHolder> UIStatisticsListScroll::CreateViewsHolder(int itemIndex) {
    auto holder = std::make_unique<StatisticsVH>();
    holder->Init(itemTemplatePrefab(), contentRect(), itemIndex, true, true);
    return holder;
}

void UIStatisticsListScroll::UpdateViewsHolder(eng::ItemViewsHolder& holder) {
    auto* views = dynamic_cast<BaseVH*>(&holder);
    if (!views) return;
    if (const std::shared_ptr<BaseModel>& model = Data[holder.itemIndex]) views->UpdateViews(*model);
}

ENG_REGISTER_COMPONENT(UIStatisticsListScroll);

}  // namespace game
