#pragma once
// The arithmetic of the throw, apart from the launch point that uses it: how a drag becomes the
// held plane's place, its power and its launch velocity, the arrow's colours and the read-out.
#include <string>

#include "platform/core/Math.h"
#include "platform/render/Gradient.h"

namespace sw {

struct HeldThrow {
  Vec3 offset{0};    // plane position − launch point, at most arrowLength long
  float power = 0;   // |offset| / arrowLength, 0 … 1
  Vec3 velocity{0};  // −direction(offset) × power × maxVelocity: away from the drag
};

class LaunchMath {
 public:
  LaunchMath() = delete;
  // The throw held with the finger `dragOffset` from the launch point (world units).
  static HeldThrow Hold(Vec3 dragOffset, float arrowLength, float maxVelocity);
  // The held plane's rotation: forward (local z) along (0, 0, e) with e = −1 when thrown to the
  // left, up (local y) along e × (−offset turned +90° about z), so the nose points along the
  // throw. Identity for a zero offset.
  static Quat HeldRotation(Vec3 offset, bool shootLeft);
  // Speed of the slide back to the launch point after release (units per second): slow at the
  // release point, up to the launch speed at the point; never below 0.1.
  //   dragLength = |v| × arrowLength / maxVelocity;  f = clamp(|offset| / dragLength, 0, 1)
  //   speed = clamp(|v| × (1 − f), 0.1, max(|v|, 0.1))
  static float ReturnSpeed(float distanceFromLaunchPoint, float launchSpeed, float arrowLength,
                           float maxVelocity);
  // Green at the plane, through yellow to red at the tip as the power grows: (0, 1, 0) at 0,
  // (2p, 1, 0) at 0.5, (2p, 1 − p, 0) at 1, with the alphas of `alphaFrom` at those times.
  static Gradient ArrowGradient(float power, const Gradient& alphaFrom);
  // "{0:F2} m/s" of maxVelocity × power.
  static std::string SpeedText(float power, float maxVelocity);
  // The velocity of a throw ANGLE degrees above the horizontal in the direction the level is
  // flown (−x when shootLeft), at `power` of the full drag; and the drag offset that gives it.
  static Vec3 ThrowDirection(float angleDegrees, bool shootLeft);
  static Vec3 DragOffsetFor(float angleDegrees, float power, float arrowLength, bool shootLeft);
};

}  // namespace sw
