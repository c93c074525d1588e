#pragma once
// A colour that changes along a line, a trail or a particle's life: colour keys at times in
// [0, 1], blended linearly between keys and held past the first and last. No keys is white.
//
// In files: {"keys": [{"time": 0, "color": [1, 1, 1, 1]}, {"time": 1, "color": [1, 1, 1, 0]}]}.
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/MathJson.h"
#include "platform/core/Record.h"

namespace sw {

struct GradientColorKey {
  float time = 0;  // 0..1
  Color color;
  SW_RECORD(time, color)
};

struct Gradient {
  std::vector<GradientColorKey> keys;  // any order; evaluated as if sorted by time
  SW_RECORD(keys)

  Color Evaluate(float t) const;
  static Gradient Constant(const Color& c) { return {{{0, c}}}; }
  static Gradient Between(const Color& start, const Color& end) { return {{{0, start}, {1, end}}}; }
};

}  // namespace sw
