/*
 * Works out plane and line distances, projections, intersections, angles and rotations, draws
 * random points, and sorts vectors by sign or quadrant. The functions keep no state of their own;
 * the random ones draw from eng::Random, so their results depend on its state. The projection
 * functions all go through Project, and directions go through Unit. Both helpers answer a zero
 * vector with zero, so degenerate input gives a plain value instead of NaN.
 */
#include "game/util/VectUtilMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/geometric.hpp>

#include "engine/core/Random.h"

namespace game::VectUtil {

namespace {

constexpr float kFloatEpsilon = 1.401298e-45f;  // smallest positive float
constexpr float kRad2Deg = 57.29578f;
constexpr float kDeg2Rad = 0.017453292f;

// Zero for a vector too short to have a direction (glm::normalize would give NaN).
glm::vec3 Unit(const glm::vec3& v) {
    const float len = glm::length(v);
    return len > 1e-5f ? v / len : glm::vec3(0.f);
}

// b scaled by dot(a, b) / dot(b, b); zero when b has no length.
glm::vec3 Project(const glm::vec3& a, const glm::vec3& b) {
    const float bb = glm::dot(b, b);
    return bb > 0.f ? b * (glm::dot(a, b) / bb) : glm::vec3(0.f);
}

}  // namespace

glm::vec3 GetIntersectionWithLineAndPlane(const glm::vec3& point, const glm::vec3& direct,
                                          const glm::vec3& planeNormal, const glm::vec3& planePoint,
                                          float maxDistance) {
    const float d = glm::dot(direct, planeNormal);
    // Only a d of zero or the tiniest float counts as parallel, so maxDistance does not limit a
    // line that is merely close to parallel.
    if (std::abs(d) <= kFloatEpsilon) return point + Unit(direct) * maxDistance;
    // t counts in lengths of direct, so direct need not be normalised. From the origin along (0,
    // 0, 2) to the plane z = 6, d is 2 and t is 3, giving (0, 0, 6). A negative t is a meeting
    // point behind the start.
    const float t = glm::dot(planePoint - point, planeNormal) / d;
    return point + direct * t;
}

float GetDistanceFromPointToPlane(const glm::vec3& point, const glm::vec3& planeNormal,
                                  const glm::vec3& planePoint) {
    return glm::dot(point - planePoint, planeNormal);
}

float GetDistanceFromPointToLine(const glm::vec3& point, const glm::vec3& linePoint,
                                 const glm::vec3& lineDir) {
    const float len = glm::length(lineDir);
    // A line without a direction is its point.
    if (len <= 0.f) return glm::length(point - linePoint);
    // The cross product's length is base times height, so dividing by the base leaves the
    // distance: direction (2, 0, 0) and offset (5, 3, 0) give 6 / 2 = 3.
    return glm::length(glm::cross(lineDir, point - linePoint)) / len;
}

glm::vec3 GetProjectionPointFromPlane(const glm::vec3& point, const glm::vec3& planeNormal,
                                      const glm::vec3& planePoint) {
    return planePoint + GetProjectionVectorFromPlane(point - planePoint, planeNormal);
}

glm::vec3 GetProjectionVectorFromPlane(const glm::vec3& vect, const glm::vec3& planeNormal) {
    // The normal may have any length: (3, 4, 5) with normal (0, 2, 0) loses (0, 4, 0) and leaves
    // (3, 0, 5). A zero normal leaves the vector as it is.
    return vect - Project(vect, planeNormal);
}

glm::vec3 GetProjectionPointFromLine(const glm::vec3& point, const glm::vec3& lineDir,
                                     const glm::vec3& linePoint) {
    // With a zero lineDir the result is linePoint itself.
    return linePoint + Project(point - linePoint, lineDir);
}

glm::vec3 GetProjectionOnVector(const glm::vec3& vectA, const glm::vec3& vectB) {
    return Project(vectA, vectB);
}

// A vector too short for a direction makes the dot 0, so the answer is then 90.
float GetAngleBetweenVector(const glm::vec3& vectA, const glm::vec3& vectB) {
    // Clamped: rounding can put the dot of two parallel unit vectors just above 1, where acos is NaN.
    const float dot = std::clamp(glm::dot(Unit(vectA), Unit(vectB)), -1.f, 1.f);
    return std::acos(dot) * kRad2Deg;
}

glm::vec2 GetBoxMullerVect2() {
    // The lower bound is above zero because log(0) is minus infinity.
    const float u1 = eng::Random::Range(kFloatEpsilon, 1.f);
    const float u2 = eng::Random::Range(kFloatEpsilon, 1.f);
    const float r = std::sqrt(-2.f * std::log(u1));
    const float theta = 6.2831855f * u2;
    return {r * std::cos(theta), r * std::sin(theta)};
}

glm::vec3 GetRandomVect2() {
    // Rejection from the square keeps the points even over the disc.
    for (;;) {
        const float x = eng::Random::Range(-1.f, 1.f);
        const float y = eng::Random::Range(-1.f, 1.f);
        // About 79% of the draws (π/4) are kept, so the count of random numbers used varies from
        // call to call.
        if (x * x + y * y <= 1.f) return {x, y, 0.f};
    }
}

glm::vec3 GetRandomVect3() {
    for (;;) {
        const glm::vec3 p(eng::Random::Range(-1.f, 1.f), eng::Random::Range(-1.f, 1.f),
                          eng::Random::Range(-1.f, 1.f));
        if (glm::dot(p, p) <= 1.f) return p;
    }
}

int CheckQuadrant(const glm::vec2& v) {
    if (v.x > 0 && v.y > 0) return 1;
    if (v.x < 0 && v.y > 0) return 2;
    if (v.x < 0 && v.y < 0) return 3;
    if (v.x > 0 && v.y < 0) return 4;
    return 0;
}

glm::ivec2 ConvertToVector2IntFloor(const glm::vec2& v) {
    // Saturating: a float outside the int range (or NaN) has no defined conversion.
    auto floorToInt = [](float f) {
        if (std::isnan(f)) return 0;
        // Floor, not truncation: -1.5 becomes -2. The clamp is done in double because a float
        // cannot hold INT32_MAX exactly and would round it up out of range.
        const double d = std::floor(static_cast<double>(f));
        return static_cast<int>(
            std::clamp(d, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
    };
    return {floorToInt(v.x), floorToInt(v.y)};
}

glm::ivec2 GetSignOne(const glm::ivec2& v) {
    return {GetSignOne(v.x, 0), GetSignOne(v.y, 0)};
}

glm::vec2 GetSignOne(const glm::vec2& v) {
    return {GetSignOne(v.x, 0.f), GetSignOne(v.y, 0.f)};
}

int GetSignOne(int i, int equalZero) {
    return i < 0 ? -1 : (i > 0 ? 1 : equalZero);
}

// NaN fails both comparisons and so gives equalZero.
float GetSignOne(float i, float equalZero) {
    return i < 0 ? -1.f : (i > 0 ? 1.f : equalZero);
}

glm::vec2 Rotate(const glm::vec2& v, float degree) {
    const float a = degree * kDeg2Rad;
    const float c = std::cos(a);
    const float s = std::sin(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

glm::vec2 Rotate90(const glm::vec2& v, bool inverse) {
    // Swapping components needs no sine or cosine, so the turn is exact.
    return inverse ? glm::vec2(v.y, -v.x) : glm::vec2(-v.y, v.x);
}

}  // namespace game::VectUtil
