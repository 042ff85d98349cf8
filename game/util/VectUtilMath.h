#pragma once
// Vector geometry. VectUtil is a namespace so that VectUtil.h can add the serialisation helpers
// to it from its own files.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace game::VectUtil {

// Where the line through point along direct meets the plane. A line parallel to the plane gives
// the point maxDistance along the direction.
glm::vec3 GetIntersectionWithLineAndPlane(const glm::vec3& point, const glm::vec3& direct,
                                          const glm::vec3& planeNormal, const glm::vec3& planePoint,
                                          float maxDistance);

// Signed, and scaled by the normal's length.
float GetDistanceFromPointToPlane(const glm::vec3& point, const glm::vec3& planeNormal,
                                  const glm::vec3& planePoint);
float GetDistanceFromPointToLine(const glm::vec3& point, const glm::vec3& linePoint,
                                 const glm::vec3& lineDir);
glm::vec3 GetProjectionPointFromPlane(const glm::vec3& point, const glm::vec3& planeNormal,
                                      const glm::vec3& planePoint);
glm::vec3 GetProjectionVectorFromPlane(const glm::vec3& vect, const glm::vec3& planeNormal);
glm::vec3 GetProjectionPointFromLine(const glm::vec3& point, const glm::vec3& lineDir,
                                     const glm::vec3& linePoint);
glm::vec3 GetProjectionOnVector(const glm::vec3& vectA, const glm::vec3& vectB);
// Degrees, 0..180.
float GetAngleBetweenVector(const glm::vec3& vectA, const glm::vec3& vectB);

// Two independent standard normal numbers (Box–Muller).
glm::vec2 GetBoxMullerVect2();
// A random point inside the unit circle, as (x, y, 0).
glm::vec3 GetRandomVect2();
// A random point inside the unit sphere.
glm::vec3 GetRandomVect3();

// 1..4 counter-clockwise from (+, +); 0 on an axis.
int CheckQuadrant(const glm::vec2& v);
glm::ivec2 ConvertToVector2IntFloor(const glm::vec2& v);
glm::ivec2 GetSignOne(const glm::ivec2& v);
glm::vec2 GetSignOne(const glm::vec2& v);
int GetSignOne(int i, int equalZero);
float GetSignOne(float i, float equalZero);
// Counter-clockwise by degree degrees.
glm::vec2 Rotate(const glm::vec2& v, float degree);
// (-y, x), or (y, -x) when inverse.
glm::vec2 Rotate90(const glm::vec2& v, bool inverse);

}  // namespace game::VectUtil
