#pragma once
#include <string>
#include <typeindex>

namespace game {

// Base of the models a scrolling list shows; a row view is filled from its model alone, since a
// recycled view may show any row.
class BaseModel {
public:
    BaseModel() : BaseModel(typeid(BaseModel)) {}
    virtual ~BaseModel() = default;

    int id = 0;
    bool isAvaliable = false;

    // The model's own type, taken when it was made (a view holder may present only some types).
    std::type_index CachedType() const { return cachedType_; }
    // For logs.
    virtual std::string ToString() const;

protected:
    explicit BaseModel(std::type_index type) : cachedType_(type) {}

private:
    std::type_index cachedType_;
};

}  // namespace game
