#pragma once
#include <memory>

namespace game {

// Base of battle records that stand in for units without being scene objects (copied casters).
// They are shared: a reference to one keeps it alive, so they must be made with make_shared.
class DetachedUnit : public std::enable_shared_from_this<DetachedUnit> {
public:
    virtual ~DetachedUnit() = default;
};

}  // namespace game
