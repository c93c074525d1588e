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

// ---- products to the bit of glm's, four lanes at a time ----
// glm's generic code (no SIMD configured) multiplies one float at a time. These do the same
// multiplications and additions in the same order on four lanes at once, so every result is
// bit-for-bit glm's: lane i of a column a·b[j] is ((a[0]i·b[j].x + a[1]i·b[j].y) + a[2]i·b[j].z)
// + a[3]i·b[j].w, exactly as glm's operator* writes it, and a − b is a + (−b) in IEEE arithmetic.
// The flight's recorded traces depend on that: never reorder a sum here.
#if defined(__GNUC__)
namespace math_detail {
typedef float Lanes __attribute__((vector_size(16)));
inline Lanes Load(const Vec4& v) {
  return Lanes{v.x, v.y, v.z, v.w};
}
inline Vec4 Store(Lanes v) {
  return Vec4(v[0], v[1], v[2], v[3]);
}
}  // namespace math_detail
#endif

// Column j of a·b: glm's (a * b)[j].
inline Vec4 ProductColumn(const Mat4& a, const Vec4& column) {
#if defined(__GNUC__)
  using namespace math_detail;
  return Store(Load(a[0]) * column.x + Load(a[1]) * column.y + Load(a[2]) * column.z + Load(a[3]) * column.w);
#else
  return a[0] * column.x + a[1] * column.y + a[2] * column.z + a[3] * column.w;
#endif
}

// a * b, to the bit.
inline Mat4 MultiplyMatrices(const Mat4& a, const Mat4& b) {
#if defined(__GNUC__)
  using namespace math_detail;
  const Lanes a0 = Load(a[0]), a1 = Load(a[1]), a2 = Load(a[2]), a3 = Load(a[3]);
  Mat4 r;
  for (int j = 0; j < 4; ++j) r[j] = Store(a0 * b[j].x + a1 * b[j].y + a2 * b[j].z + a3 * b[j].w);
  return r;
#else
  return a * b;
#endif
}

// p * q of two quaternions, to the bit of glm's operator* (components w, x, y, z):
//   w = pw·qw − px·qx − py·qy − pz·qz     x = pw·qx + px·qw + py·qz − pz·qy
//   y = pw·qy + py·qw + pz·qx − px·qz     z = pw·qz + pz·qw + px·qy − py·qx
// each summed left to right; the lanes below are (w, x, y, z), a subtraction an added negation.
inline Quat MultiplyQuats(const Quat& p, const Quat& q) {
#if defined(__GNUC__)
  using namespace math_detail;
  const Lanes t1 = Lanes{p.w, p.w, p.w, p.w} * Lanes{q.w, q.x, q.y, q.z};
  const Lanes t2 = Lanes{-p.x, p.x, p.y, p.z} * Lanes{q.x, q.w, q.w, q.w};
  const Lanes t3 = Lanes{-p.y, p.y, p.z, p.x} * Lanes{q.y, q.z, q.x, q.y};
  const Lanes t4 = Lanes{-p.z, -p.z, -p.x, -p.y} * Lanes{q.z, q.y, q.z, q.x};
  const Lanes r = t1 + t2 + t3 + t4;
  return Quat(r[0], r[1], r[2], r[3]);
#else
  return p * q;
#endif
}

}  // namespace sw
