/*
 * Checks vector helpers for planes, lines, angles, signs and random points against results worked
 * out by hand. The functions are called directly, without an engine fixture. Degenerate input such
 * as zero vectors, parallel lines and NaN gets its own expectations, because callers rely on a
 * usable value coming back. The random test seeds the shared generator first and then compares
 * averages and counts with theory.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/Random.h"
#include "game/util/FuncUtil.h"
#include "game/util/VectUtilMath.h"

namespace {

namespace VU = game::VectUtil;

// Compares each component on its own. A failure is reported at these lines, not at the caller's,
// so look at the values to find the case.
void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(VectUtilTest, LineMeetsPlane) {
    const glm::vec3 up(0, 1, 0);
    // The camera's case: looking down at 45 degrees from 10 units up.
    const glm::vec3 dir = glm::normalize(glm::vec3(0, -1, 1));
    // Falling 10 units at 45 degrees also moves 10 forward, hence z = 10. In the next case the
    // plane is at height 3, so 7 down gives z = 7, and the plane point's x and z have no
    // influence.
    ExpectNear(VU::GetIntersectionWithLineAndPlane({2, 10, 0}, dir, up, {0, 0, 0}, 100), {2, 0, 10});
    ExpectNear(VU::GetIntersectionWithLineAndPlane({0, 10, 0}, dir, up, {5, 3, 5}, 100), {0, 3, 7});
    // Parallel: maxDistance along the direction, whatever its length.
    ExpectNear(VU::GetIntersectionWithLineAndPlane({1, 2, 3}, {0, 0, 4}, up, {0, 0, 0}, 100), {1, 2, 103});
    ExpectNear(VU::GetIntersectionWithLineAndPlane({1, 2, 3}, {0, 0, 0}, up, {0, 0, 0}, 100), {1, 2, 3});
}

// The cases place the limit on squared x-z distance between 0.09 and 0.1024, a radius of 0.3 to
// 0.32.
TEST(VectUtilTest, ArrivalIgnoresHeight) {
    const struct {
        glm::vec3 a, b;
        bool arrived;
    } cases[] = {
        {{0, 0, 0}, {0.3f, 5, 0}, true},      // 0.09
        {{0, 0, 0}, {0.32f, 0, 0}, false},    // 0.1024
        {{1, 0, 1}, {1.2f, -7, 1.2f}, true},  // 0.08
        {{0, 0, 0}, {0.3f, 0, 0.3f}, false},  // 0.18
        {{0, 0, 0}, {0, 100, 0}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(game::FuncUtil::Check2DArrival(c.a, c.b), c.arrived) << c.b.x << "," << c.b.z;
        EXPECT_EQ(game::FuncUtil::Check2DArrival(c.b, c.a), c.arrived);
    }
}

TEST(VectUtilTest, ProjectionsAndDistances) {
    // The normal need not have unit length. The point is 4 above the plane, and with normal (0, 2,
    // 0) it must still drop by 4, not 8.
    ExpectNear(VU::GetProjectionPointFromPlane({1, 5, 2}, {0, 2, 0}, {0, 1, 0}), {1, 1, 2});
    ExpectNear(VU::GetProjectionVectorFromPlane({3, 4, 5}, {0, 0, 3}), {3, 4, 0});
    ExpectNear(VU::GetProjectionPointFromLine({3, 7, 0}, {2, 0, 0}, {0, 1, 0}), {3, 1, 0});
    ExpectNear(VU::GetProjectionOnVector({3, 4, 0}, {0, 2, 0}), {0, 4, 0});
    // Onto a vector without length: nothing, not NaN.
    ExpectNear(VU::GetProjectionOnVector({3, 4, 0}, {0, 0, 0}), {0, 0, 0});
    ExpectNear(VU::GetProjectionVectorFromPlane({3, 4, 5}, {0, 0, 0}), {3, 4, 5});

    EXPECT_FLOAT_EQ(VU::GetDistanceFromPointToPlane({0, 5, 0}, {0, 2, 0}, {0, 1, 0}), 8.f);  // scaled by |n|
    // The sign tells the side: below the plane the distance is negative.
    EXPECT_FLOAT_EQ(VU::GetDistanceFromPointToPlane({0, -1, 0}, {0, 1, 0}, {0, 1, 0}), -2.f);
    EXPECT_FLOAT_EQ(VU::GetDistanceFromPointToLine({0, 3, 4}, {7, 0, 0}, {5, 0, 0}), 5.f);
    // A line without direction shrinks to its point, leaving the plain distance between points.
    EXPECT_FLOAT_EQ(VU::GetDistanceFromPointToLine({0, 3, 4}, {0, 0, 0}, {0, 0, 0}), 5.f);
}

TEST(VectUtilTest, AngleBetweenVectors) {
    EXPECT_NEAR(VU::GetAngleBetweenVector({1, 0, 0}, {0, 3, 0}), 90.f, 1e-4f);
    // Near 0 and 180 degrees the arc cosine is very steep: a rounding error of 1e-7 in the cosine
    // already shifts the angle by about 0.03 degrees, hence the wider tolerance.
    EXPECT_NEAR(VU::GetAngleBetweenVector({1, 1, 0}, {-2, -2, 0}), 180.f, 0.05f);
    // Parallel vectors whose unit dot rounds above 1 still give an angle.
    for (int i = 1; i < 2000; ++i) {
        // The added 1 changes the direction with each i, so many different roundings are tried.
        const glm::vec3 v(0.1f * i, 0.37f * i + 1, 0.013f * i);
        const float a = VU::GetAngleBetweenVector(v, v * 3.f);
        ASSERT_FALSE(std::isnan(a)) << i;
        ASSERT_NEAR(a, 0.f, 0.05f) << i;
    }
}

TEST(VectUtilTest, PlaneVectorHelpers) {
    const struct {
        glm::vec2 v;
        int q;
    } quadrants[] = {{{1, 1}, 1}, {{-1, 1}, 2}, {{-1, -1}, 3}, {{1, -1}, 4}, {{0, 1}, 0}, {{1, 0}, 0}};
    for (const auto& c : quadrants) EXPECT_EQ(VU::CheckQuadrant(c.v), c.q) << c.v.x << "," << c.v.y;

    EXPECT_EQ(VU::ConvertToVector2IntFloor({1.7f, -1.2f}), glm::ivec2(1, -2));
    // Out-of-range values saturate and NaN becomes 0; a plain cast would be undefined for both.
    EXPECT_EQ(VU::ConvertToVector2IntFloor({1e20f, std::nanf("")}), glm::ivec2(INT32_MAX, 0));
    EXPECT_EQ(VU::GetSignOne(glm::ivec2(-5, 0)), glm::ivec2(-1, 0));
    EXPECT_EQ(VU::GetSignOne(glm::vec2(0.f, 3.5f)), glm::vec2(0.f, 1.f));
    // The second argument replaces the result for zero only; other values give their sign.
    EXPECT_EQ(VU::GetSignOne(0, 7), 7);
    EXPECT_EQ(VU::GetSignOne(-3, 7), -1);
    EXPECT_EQ(VU::GetSignOne(0.f, 0.5f), 0.5f);
    EXPECT_EQ(VU::GetSignOne(2.f, 0.5f), 1.f);

    const glm::vec2 r = VU::Rotate({1, 0}, 90);
    EXPECT_NEAR(r.x, 0.f, 1e-6f);
    EXPECT_NEAR(r.y, 1.f, 1e-6f);
    // The flag selects clockwise. Swapping components is exact, so no tolerance is needed, unlike
    // Rotate above.
    EXPECT_EQ(VU::Rotate90({1, 2}, false), glm::vec2(-2, 1));
    EXPECT_EQ(VU::Rotate90({1, 2}, true), glm::vec2(2, -1));
}

TEST(VectUtilTest, RandomVectors) {
    eng::Random::Seed(7);
    double sum = 0, sumSq = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        const glm::vec2 g = VU::GetBoxMullerVect2();
        // A Box-Muller transform takes a logarithm, and a sample of exactly zero would make the
        // result infinite.
        ASSERT_TRUE(std::isfinite(g.x) && std::isfinite(g.y));
        sum += g.x + g.y;
        sumSq += g.x * g.x + g.y * g.y;
    }
    // With 40000 values the mean's standard error is 0.005 and the mean square's about 0.007, so
    // both limits leave ample room.
    EXPECT_NEAR(sum / (2 * n), 0.0, 0.03);
    EXPECT_NEAR(sumSq / (2 * n), 1.0, 0.05);

    int negativeX = 0, far = 0;
    for (int i = 0; i < 5000; ++i) {
        const glm::vec3 c = VU::GetRandomVect2();
        const glm::vec3 s = VU::GetRandomVect3();
        ASSERT_EQ(c.z, 0.f);
        ASSERT_LE(glm::dot(c, c), 1.f);
        ASSERT_LE(glm::dot(s, s), 1.f);
        negativeX += c.x < 0;
        far += glm::length(s) > 0.9f;  // 27% of the ball's volume
    }
    EXPECT_NEAR(negativeX, 2500, 250);
    // 1 - 0.9^3 = 0.271, so about 1355 of 5000 points lie in the outer shell. Drawing the radius
    // evenly would give only about 500.
    EXPECT_NEAR(far, 5000 * 0.271, 150);
}

}  // namespace
