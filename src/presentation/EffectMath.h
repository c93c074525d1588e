#pragma once
// The small numeric helpers the sound and effect components share.
#include <algorithm>
#include <cstdint>

namespace sw::fx {

// x + (y − x) × t with t clamped to [0, 1]: moves x part of the way to y, never past it.
inline float Lerp01(float x, float y, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return x + (y - x) * t;
}

// A value picked uniformly in [lo, hi] from the effects' own generator (lo when hi <= lo).
float RandomRange(float lo, float hi);
// A whole number picked uniformly in [0, count); 0 when count is 0 or less.
int RandomIndex(int count);
// Seeds the effects' generator (tests that need a known sequence).
void SeedRandom(std::uint32_t seed);

}  // namespace sw::fx
