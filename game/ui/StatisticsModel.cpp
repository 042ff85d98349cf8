/*
 * Formats a statistics row as one line of text, listing its four fields in declaration order.
 */
#include "game/ui/StatisticsModel.h"

namespace game {

std::string StatisticsModel::ToString() const {
    return "StatisticsModel{FacilityName=" + FacilityName + ", TouristUsage=" + std::to_string(TouristUsage) +
           ", TotalIncome=" + std::to_string(TotalIncome) + ", Count=" + std::to_string(Count) + "}";
}

}  // namespace game
