#pragma once
#include <cstdint>

namespace game {

// A summed attack: atk × 1000^unit, and the action of the highest skill in the sum.
struct MySkillAtk {
    float atk = 0.f;
    std::int32_t unit = 0;
    std::int32_t actionLink = 0;
};

}  // namespace game
