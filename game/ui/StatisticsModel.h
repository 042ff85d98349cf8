#pragma once
#include <string>

#include "game/ui/BaseModel.h"

namespace game {

// One row of the statistics page: every place of one kind summed up.
class StatisticsModel : public BaseModel {
public:
    StatisticsModel() : BaseModel(typeid(StatisticsModel)) {}

    // The config name of the first place counted into the row.
    std::string FacilityName;
    int TouristUsage = 0;
    int TotalIncome = 0;
    // Places counted into the row.
    int Count = 0;

    std::string ToString() const override;
};

}  // namespace game
