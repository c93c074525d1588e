/*
 * Draws the effects' random numbers from one shared generator that starts from a fixed seed, so a
 * run repeats its sequence for the same calls unless SeedRandom changes it.
 */
#include "presentation/EffectMath.h"

#include <random>

namespace sw::fx {

namespace {
std::mt19937& EffectRandom() {
  static std::mt19937 generator{0x5eedu};
  return generator;
}
}  // namespace

float RandomRange(float lo, float hi) {
  // Written as a negation so that a NaN bound also returns lo.
  if (!(hi > lo)) return lo;
  return std::uniform_real_distribution<float>(lo, hi)(EffectRandom());
}

int RandomIndex(int count) {
  if (count <= 1) return 0;
  return std::uniform_int_distribution<int>(0, count - 1)(EffectRandom());
}

void SeedRandom(std::uint32_t seed) {
  EffectRandom().seed(seed);
}

}  // namespace sw::fx
