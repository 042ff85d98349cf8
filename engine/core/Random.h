#pragma once
#include <cstdint>

namespace eng {

// The one source of randomness for game logic, so a seeded run repeats exactly.
// Implemented here (not with <random> distributions) so sequences do not depend on the library.
class Random {
public:
    static void Seed(std::uint64_t seed);
    // Integer in [minInclusive, maxExclusive); returns min when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    // Float in [0, 1].
    static float value();
    static std::uint64_t NextU64();
};

}  // namespace eng
