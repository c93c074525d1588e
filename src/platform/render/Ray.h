#pragma once
// A half-line from `origin` along `direction` (unit length), as cameras cast them through
// screen points.
#include "platform/core/Math.h"

namespace sw {

struct Ray {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace sw
