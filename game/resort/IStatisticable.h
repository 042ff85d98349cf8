#pragma once

namespace game {

// A place that earns money from tourists: the sum of the prices paid there and the number of
// paid uses. Both start at 0 with each model of the place and are not saved; the figures per kind
// of place that last are the resort model's (ResortEconomy::Totals).
class IStatisticable {
public:
    virtual ~IStatisticable() = default;
    virtual int TotalInCome() const = 0;
    virtual void SetTotalInCome(int value) = 0;
    virtual int TouristUsage() const = 0;
    virtual void SetTouristUsage(int value) = 0;
};

}  // namespace game
