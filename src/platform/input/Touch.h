#pragma once
// One finger on the screen, as the game reads it each frame.
#include <cstdint>

#include "platform/core/Math.h"

namespace sw {

enum class TouchPhase {
  Began,       // the finger touched the screen this frame
  Moved,       // it moved since the last frame
  Stationary,  // it is down and did not move since the last frame
  Ended,       // it left the screen this frame (its last frame in the list)
  Canceled,    // the system took it away (focus lost); treat as ended without a release
};

struct Touch {
  std::int64_t fingerId = 0;  // stays the same from Began to Ended; the mouse is Input::kMouseFinger
  Vec2 position{0};           // pixels from the screen's top-left corner, y growing downwards
  Vec2 deltaPosition{0};      // pixels moved since the last frame
  Vec2 startPosition{0};      // where it began
  TouchPhase phase = TouchPhase::Began;
  int tapCount = 1;      // 2 for the second of two quick taps at one place, and so on
  double startTime = 0;  // unscaled seconds when it began
};

}  // namespace sw
