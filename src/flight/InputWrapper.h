#pragma once
// The game's one door to the platform's touches: every touch handler (the workshop camera, the
// placer, painting, repairing, the launch, the workshop tutorial) reads fingers through here, so a
// tutorial or a test can see exactly what the game sees.
#include "platform/input/Touch.h"

namespace sw {

class InputWrapper {
 public:
  InputWrapper() = delete;

  // Fingers on the screen this frame.
  static int touchCount();
  // Touch 0 is the finger that has been down longest. Throws std::out_of_range for a bad index.
  static const Touch& GetTouch(int index);
};

}  // namespace sw
