/*
 * Pure functions that turn a drag into a throw and back, with nothing stored between calls. Hold
 * produces the offset, power and velocity; the other functions take such values to orient the
 * plane, pace its return and describe the power.
 */
#include "level/LaunchMath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sw {

HeldThrow LaunchMath::Hold(Vec3 dragOffset, float arrowLength, float maxVelocity) {
  HeldThrow held;
  dragOffset.z = 0;
  const float length = glm::length(dragOffset);
  // Written as negated comparisons so that NaN is refused as well as zero.
  if (!(length > 0) || !(arrowLength > 0)) return held;  // no direction: no throw
  const Vec3 direction = dragOffset / length;
  const float clamped = std::min(length, arrowLength);
  // A drag of (-3, -4) with arrowLength 2.5 and maxVelocity 20 has length 5, is cut to (-1.5, -2),
  // and gives power 1 and velocity (12, 16).
  held.offset = direction * clamped;
  held.power = clamped / arrowLength;
  held.velocity = -direction * held.power * maxVelocity;
  return held;
}

Quat LaunchMath::HeldRotation(Vec3 offset, bool shootLeft) {
  const float e = shootLeft ? -1.f : 1.f;
  const Vec3 turned(offset.y, -offset.x, 0);  // −offset turned +90° about z
  if (glm::length(turned) <= 0) return Quat(1, 0, 0, 0);
  const Vec3 forward(0, 0, e);
  const Vec3 up = glm::normalize(turned) * e;
  const Vec3 right = glm::cross(up, forward);
  return glm::normalize(glm::quat_cast(glm::mat3(right, up, forward)));
}

float LaunchMath::ReturnSpeed(float distanceFromLaunchPoint, float launchSpeed, float arrowLength,
                              float maxVelocity) {
  constexpr float kSlowest = 0.1f;
  const float dragLength = maxVelocity > 0 ? launchSpeed * arrowLength / maxVelocity : 0;
  // With launch speed 10, arrowLength 2 and maxVelocity 20 the drag was 1 long; halfway back f is
  // 0.5 and the speed 5. At the full distance the speed would be 0, and the floor keeps the slide
  // moving.
  const float f = dragLength > 0 ? std::clamp(distanceFromLaunchPoint / dragLength, 0.f, 1.f) : 1.f;
  const float speed = launchSpeed * (1 - f);
  return std::clamp(speed, kSlowest, std::max(launchSpeed, kSlowest));
}

Gradient LaunchMath::ArrowGradient(float power, const Gradient& alphaFrom) {
  const float p = power;
  const auto key = [&](float time, Vec3 rgb) {
    const float alpha = alphaFrom.keys.empty() ? 1.f : alphaFrom.Evaluate(time).a;
    return GradientColorKey{time, Color(rgb.x, rgb.y, rgb.z, alpha)};
  };
  Gradient g;
  g.keys = {key(0, Vec3(0, 1, 0)), key(0.5f, Vec3(2 * p, 1, 0)), key(1, Vec3(2 * p, 1 - p, 0))};
  return g;
}

std::string LaunchMath::SpeedText(float power, float maxVelocity) {
  char text[48];
  std::snprintf(text, sizeof text, "%.2f m/s", static_cast<double>(maxVelocity * power));
  return text;
}

Vec3 LaunchMath::ThrowDirection(float angleDegrees, bool shootLeft) {
  const float a = glm::radians(angleDegrees);
  return Vec3((shootLeft ? -1.f : 1.f) * std::cos(a), std::sin(a), 0);
}

Vec3 LaunchMath::DragOffsetFor(float angleDegrees, float power, float arrowLength, bool shootLeft) {
  // Inverse of Hold for powers from 0 to 1: an angle of 0 to the right at power 0.5 with
  // arrowLength 2 gives (-1, 0, 0), which Hold reads as power 0.5.
  return -ThrowDirection(angleDegrees, shootLeft) * power * arrowLength;
}

}  // namespace sw
