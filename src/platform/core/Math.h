#pragma once
// Vector maths for the whole game: glm types under the game's names, and the few conversions the
// scene model needs. Angles at interfaces are degrees; the plane flies in the x-y plane, z is depth.
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace sw {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Colours are four floats in [0, 1].
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float red, float green, float blue, float alpha = 1)
      : r(red), g(green), b(blue), a(alpha) {}
  Vec4 ToVec4() const { return {r, g, b, a}; }
  static Color FromVec4(const Vec4& v) { return {v.x, v.y, v.z, v.w}; }
  bool operator==(const Color&) const = default;
};

inline constexpr float kDegToRad = 0.017453292519943295f;
inline constexpr float kRadToDeg = 57.29577951308232f;

// Rotation from Euler angles in degrees, applied about z, then x, then y (the usual game-engine
// order, so a rotation about z alone is the plane's pitch in the x-y plane).
Quat QuatFromEuler(const Vec3& degrees);
// The inverse of QuatFromEuler; each angle in [0, 360).
Vec3 EulerFromQuat(const Quat& q);
// Rotation of `degrees` about the z axis.
Quat QuatFromZ(float degrees);
// Wraps an angle to [0, 360).
float WrapDegrees360(float degrees);
// Wraps an angle to (-180, 180].
float WrapDegrees180(float degrees);

// A zero vector's direction is zero (never NaN).
inline Vec3 SafeNormalize(const Vec3& v) {
  const float len2 = glm::dot(v, v);
  return len2 > 1e-24f ? v / std::sqrt(len2) : Vec3(0);
}
inline Vec2 SafeNormalize(const Vec2& v) {
  const float len2 = glm::dot(v, v);
  return len2 > 1e-24f ? v / std::sqrt(len2) : Vec2(0);
}

bool IsFinite(const Vec3& v);
bool IsFinite(const Quat& q);

}  // namespace sw
