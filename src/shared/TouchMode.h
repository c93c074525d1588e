#pragma once
// What a single finger means right now in the workshop or a level. Stored as a 32-bit integer.
#include <cstdint>

namespace sw {

enum class TouchMode : std::int32_t {
  Default = 0,         // taps select parts, one finger pans the camera
  PartPlacing = 1,     // the placement ghost follows the finger
  Repairing = 2,       // touching damaged parts repairs them
  Painting = 3,        // touching a part paints it
  ControlBinding = 4,  // the binding panel of the selected rudder or thruster is open
  PlaneLaunching = 5,  // the plane is being dragged for the throw
  PremadePlane = 6,    // the premade-plane browser is open
};

const char* TouchModeName(TouchMode mode);

}  // namespace sw
