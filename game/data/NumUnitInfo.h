#pragma once
#include <string>

namespace game {

// A float-and-unit amount: worth num × 1000^index.
struct NumUnitInfo {
    float num = 0.f;
    std::string unitStr;  // suffix of the unit
    int index = 0;        // unit index
};

}  // namespace game
