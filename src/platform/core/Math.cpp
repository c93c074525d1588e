/*
 * Converts rotations between Euler degrees and quaternions and wraps angles into a fixed range.
 * QuatFromEuler and EulerFromQuat must agree on the order z, then x, then y, or a rotation would
 * not survive the round trip. WrapDegrees360 gives EulerFromQuat its output range and is the base
 * of WrapDegrees180.
 */
#include "platform/core/Math.h"

#include <cmath>

namespace sw {

Quat QuatFromEuler(const Vec3& degrees) {
  const Quat qx = glm::angleAxis(degrees.x * kDegToRad, Vec3(1, 0, 0));
  const Quat qy = glm::angleAxis(degrees.y * kDegToRad, Vec3(0, 1, 0));
  const Quat qz = glm::angleAxis(degrees.z * kDegToRad, Vec3(0, 0, 1));
  return qy * qx * qz;
}

Vec3 EulerFromQuat(const Quat& qIn) {
  // Decompose R = Ry * Rx * Rz.
  const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
  // m[col][row]
  const float sx = -m[2][1];
  float x, y, z;
  if (std::fabs(sx) < 0.9999999f) {
    x = std::asin(glm::clamp(sx, -1.0f, 1.0f));
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: fold z into y.
    x = sx > 0 ? 1.5707963f : -1.5707963f;
    // At x = 90 the y and z turns share one axis and only y - z is fixed: y = 50, z = 20 comes
    // back as y = 30, z = 0.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return {WrapDegrees360(x * kRadToDeg), WrapDegrees360(y * kRadToDeg), WrapDegrees360(z * kRadToDeg)};
}

Quat QuatFromZ(float degrees) {
  return glm::angleAxis(degrees * kDegToRad, Vec3(0, 0, 1));
}

float WrapDegrees360(float degrees) {
  if (!std::isfinite(degrees)) return 0;
  float r = std::fmod(degrees, 360.0f);
  if (r < 0) r += 360.0f;
  // A tiny negative such as -1e-9 rounds to exactly 360 in the addition above, which the half-open
  // range excludes.
  if (r >= 360.0f) r = 0;
  return r;
}

float WrapDegrees180(float degrees) {
  float r = WrapDegrees360(degrees);
  if (r > 180.0f) r -= 360.0f;
  return r;
}

bool IsFinite(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool IsFinite(const Quat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace sw
