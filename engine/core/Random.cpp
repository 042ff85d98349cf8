/*
 * Draws pseudo-random numbers from one generator that is created on first use with a fixed seed.
 * The integer and float draws share its state, so the order of calls decides what each one
 * returns. Seeding again restarts the sequence.
 */
#include "engine/core/Random.h"

namespace eng {
namespace {
// splitmix64-seeded xoshiro256**: fast, small state, good enough for game rolls.
struct Xoshiro {
    std::uint64_t s[4];
    static std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    void Seed(std::uint64_t seed) {
        for (auto& v : s) {
            // The four words come from different inputs through an invertible mix, so they cannot
            // all be zero, a state this generator would never leave.
            seed += 0x9e3779b97f4a7c15ull;
            std::uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
            z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
            v = z ^ (z >> 31);
        }
    }
    std::uint64_t Next() {
        const std::uint64_t result = Rotl(s[1] * 5, 7) * 9;
        const std::uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = Rotl(s[3], 45);
        return result;
    }
};
Xoshiro& Gen() {
    static Xoshiro g = [] {
        Xoshiro x{};
        x.Seed(0x1d1e5e50);
        return x;
    }();
    return g;
}
}  // namespace

void Random::Seed(std::uint64_t seed) {
    Gen().Seed(seed);
}
std::uint64_t Random::NextU64() {
    return Gen().Next();
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened before subtracting, because the distance from INT_MIN to INT_MAX does not fit an
    // int.
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Rejection keeps the distribution even.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t r;
    // For span 10 the limit ends in 610 and UINT64_MAX in 615, so the few values from the limit up
    // are drawn again.
    do r = Gen().Next();
    while (r >= limit);
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(r % span));
}

float Random::value() {
    // Keeps the top 24 bits, which a float holds exactly; the largest draw is 16777215 / 16777215
    // = 1.
    return static_cast<float>(Gen().Next() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

}  // namespace eng
