/*
 * Reads and writes maths values as JSON through two shared helpers working on a run of consecutive
 * floats. The Color and Quat adapters first look for their special forms (hex text, four numbers,
 * a single number) and hand the rest to the common array-or-object reader. Rotations are written
 * as Euler degrees, so a saved quaternion returns through QuatFromEuler.
 */
#include "platform/core/MathJson.h"

#include <cmath>

namespace sw::math_json {

void ReadFloats(const Json& json, float* out, int count, const char* const* keys, const std::string& path) {
  if (json.is_array()) {
    if (static_cast<int>(json.size()) != count)
      record_detail::WrongType(path, count == 2 ? "2 numbers" : count == 3 ? "3 numbers" : "4 numbers", json);
    for (int i = 0; i < count; ++i) FromJsonValue(json[i], out[i], path + "[" + std::to_string(i) + "]");
  } else if (json.is_object()) {
    for (int i = 0; i < count; ++i) {
      // A key that is absent leaves its float as the caller had it, so an object may override just
      // some components; an array must give them all.
      auto it = json.find(keys[i]);
      if (it != json.end()) FromJsonValue(*it, out[i], path + "." + keys[i]);
    }
  } else {
    record_detail::WrongType(path, "an array of numbers", json);
  }
}

Json WriteFloats(const float* in, int count) {
  Json out = Json::array();
  for (int i = 0; i < count; ++i) out.push_back(ToJsonValue(in[i]));
  return out;
}

}  // namespace sw::math_json

namespace sw {

void JsonAdapter<Color>::FromJson(const Json& j, Color& c, const std::string& path) {
  static const char* const keys[] = {"r", "g", "b", "a"};
  if (j.is_array() && j.size() == 3) {
    math_json::ReadFloats(j, &c.r, 3, keys, path);  // alpha stays
    return;
  }
  if (j.is_string()) {
    // "#rrggbb" or "#rrggbbaa"
    const std::string s = j.get<std::string>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      float* out = &c.r;
      for (std::size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
        const int v = std::stoi(s.substr(i, 2), nullptr, 16);
        // Two hex digits map 0..255 onto 0..1: "80" is 128, giving about 0.502. The
        // seven-character form fills three floats and leaves alpha unchanged.
        out[k] = static_cast<float>(v) / 255.0f;
      }
      return;
    }
    record_detail::WrongType(path, "a colour (\"#rrggbb\" or [r, g, b, a])", j);
  }
  math_json::ReadFloats(j, &c.r, 4, keys, path);
}

Json JsonAdapter<Quat>::ToJson(const Quat& q) {
  const Vec3 e = EulerFromQuat(q);
  return math_json::WriteFloats(&e.x, 3);
}

void JsonAdapter<Quat>::FromJson(const Json& j, Quat& q, const std::string& path) {
  if (j.is_array() && j.size() == 4) {
    float v[4];
    static const char* const keys[] = {"x", "y", "z", "w"};
    math_json::ReadFloats(j, v, 4, keys, path);
    // JSON order is x, y, z, w, but this constructor takes w first.
    q = glm::normalize(Quat(v[3], v[0], v[1], v[2]));
    return;
  }
  if (j.is_number()) {  // a single number is a rotation about z, the plane's own axis
    float z = 0;
    FromJsonValue(j, z, path);
    q = QuatFromZ(z);
    return;
  }
  // Starting from zero means an object naming only some axes leaves the others unrotated instead
  // of keeping the old rotation.
  Vec3 e(0);
  JsonAdapter<Vec3>::FromJson(j, e, path);
  q = QuatFromEuler(e);
}

}  // namespace sw
