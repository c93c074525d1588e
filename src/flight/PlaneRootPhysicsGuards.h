#pragma once
// What the pieces of PlaneRootPhysics (set-up, wind, the step's forces, breaking) share: the
// guards that keep a record's bad number out of the flight.
#include <cmath>

#include "platform/core/Math.h"
#include "shared/PlaneRecords.h"

namespace sw::flight_detail {

// A figure that is not finite counts as 0 (a damaged record must not put NaN into the body).
inline float Finite(float value) {
  return std::isfinite(value) ? value : 0.0f;
}
// An area or a strength: positive and finite, else 0.
inline float FiniteNonNegative(float value) {
  return value > 0 && std::isfinite(value) ? value : 0.0f;
}
inline Vec2 Finite(Vector2Serializable v) {
  return Vec2(Finite(v.x), Finite(v.y));
}

}  // namespace sw::flight_detail
