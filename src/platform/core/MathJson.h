#pragma once
// JSON forms of the maths types in scene and template files: vectors and colours as arrays
// ([x, y, z]) or objects ({"x":..}); rotations as Euler degrees [x, y, z] or a quaternion
// [x, y, z, w].
#include "platform/core/Math.h"
#include "platform/core/Record.h"

namespace sw {

namespace math_json {
void ReadFloats(const Json& json, float* out, int count, const char* const* keys, const std::string& path);
Json WriteFloats(const float* in, int count);
}  // namespace math_json

template <>
struct JsonAdapter<Vec2> {
  static Json ToJson(const Vec2& v) { return math_json::WriteFloats(&v.x, 2); }
  static void FromJson(const Json& j, Vec2& v, const std::string& path) {
    static const char* const keys[] = {"x", "y"};
    math_json::ReadFloats(j, &v.x, 2, keys, path);
  }
};
template <>
struct JsonAdapter<Vec3> {
  static Json ToJson(const Vec3& v) { return math_json::WriteFloats(&v.x, 3); }
  static void FromJson(const Json& j, Vec3& v, const std::string& path) {
    static const char* const keys[] = {"x", "y", "z"};
    math_json::ReadFloats(j, &v.x, 3, keys, path);
  }
};
template <>
struct JsonAdapter<Vec4> {
  static Json ToJson(const Vec4& v) { return math_json::WriteFloats(&v.x, 4); }
  static void FromJson(const Json& j, Vec4& v, const std::string& path) {
    static const char* const keys[] = {"x", "y", "z", "w"};
    math_json::ReadFloats(j, &v.x, 4, keys, path);
  }
};
template <>
struct JsonAdapter<Color> {
  static Json ToJson(const Color& c) { return math_json::WriteFloats(&c.r, 4); }
  static void FromJson(const Json& j, Color& c, const std::string& path);
};
template <>
struct JsonAdapter<Quat> {
  static Json ToJson(const Quat& q);
  static void FromJson(const Json& j, Quat& q, const std::string& path);
};

}  // namespace sw
