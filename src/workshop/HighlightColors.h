#pragma once
// The tints the workshop uses (red, green, blue, alpha).
#include "platform/core/Math.h"

namespace sw::HighlightColors {

// Kinds a ghost part may attach to.
inline const Color AllowedArea{0.4f, 1.0f, 0.5f, 1.0f};
// Kinds it may not attach to, and a ghost that stands badly.
inline const Color Forbidden{1.0f, 0.0f, 0.0f, 1.0f};
// A ghost that stands well.
inline const Color GhostPlaceable{0.0f, 1.0f, 0.0f, 1.0f};

// The tint that shows how damaged a part is, for Durability `durability` (percent, 0..100; 100
// shows no tint): (r, d × 0.01, 0, 1), where r is 1 while d × 0.01 < 0.8 and 0.8 from there on.
// The product is taken in single precision, where 80 × 0.01 lies just below 0.8: a part at 80 %
// is still full red, one at 81 % is (0.8, 0.81, 0, 1).
inline Color DamageTint(float durability) {
  const float green = durability * 0.01f;
  return Color(green < 0.8f ? 1.0f : 0.8f, green, 0.0f, 1.0f);
}

}  // namespace sw::HighlightColors
