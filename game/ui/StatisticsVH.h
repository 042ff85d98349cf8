#pragma once
#include "engine/core/Object.h"
#include "game/ui/BaseVH.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

namespace game {

// The view of one statistics row.
class StatisticsVH : public BaseVH {
public:
    eng::Handle<eng::Text> _nameLabel;
    eng::Handle<eng::Text> _totalIncom;
    eng::Handle<eng::Text> _totalPeopleCount;
    // Shown on every row; it has no action.
    eng::Handle<eng::Button> _locateBtn;

    void CollectViews() override;
    bool CanPresentModelType(std::type_index type) const override;
    void UpdateViews(const BaseModel& model) override;
};

}  // namespace game
