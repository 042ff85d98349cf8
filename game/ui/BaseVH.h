#pragma once
#include <typeindex>

#include "engine/ui/ScrollList.h"

namespace game {

class BaseModel;

// Base of the row views of the game's scrolling lists.
class BaseVH : public eng::ItemViewsHolder {
public:
    void CollectViews() override {}
    virtual bool CanPresentModelType(std::type_index type) const = 0;
    // Fills the row from the model; a holder that cannot show the model logs it.
    virtual void UpdateViews(const BaseModel& model);
    void OnBeforeRecycleOrDisableViewsHolder() override {}
};

}  // namespace game
