/*
 * Evaluates a gradient by finding the keys on either side of a time in one pass and mixing their
 * colours.
 */
#include "platform/render/Gradient.h"

#include <algorithm>

namespace sw {

Color Gradient::Evaluate(float t) const {
  if (keys.empty()) return {1, 1, 1, 1};
  // Keys are few (2–8): find the neighbours without sorting a copy.
  const GradientColorKey* below = nullptr;
  const GradientColorKey* above = nullptr;
  for (const auto& k : keys) {
    // Among keys with equal times the last counts from below and the first from above, so two keys
    // at 0.5 make a hard step.
    if (k.time <= t && (!below || k.time >= below->time)) below = &k;
    if (k.time >= t && (!above || k.time < above->time)) above = &k;
  }
  if (!below) return above->color;
  if (!above) return below->color;
  // Covers t exactly on a key, where the division below would be by zero.
  if (above->time <= below->time) return below->color;
  // Keys at 0.2 and 0.6 with t = 0.3 give f = 0.25.
  const float f = (t - below->time) / (above->time - below->time);
  return Color::FromVec4(glm::mix(below->color.ToVec4(), above->color.ToVec4(), f));
}

}  // namespace sw
