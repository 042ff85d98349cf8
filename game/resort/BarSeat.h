#pragma once
#include "game/framework/MonoBase.h"

namespace eng {
template <class T>
class Task;
}

namespace game {

// A bar stool: once the bar is registered it adds one seat (its own object) to it.
class BarSeat : public MonoBase {
    ENG_COMPONENT(BarSeat)
public:
    void Start() override;

private:
    eng::Task<void> Announce();
};

}  // namespace game
