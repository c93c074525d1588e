#pragma once
// The aerodynamic formulas of a flying part, in the plane of flight (x along the plane, y up).
// Pure functions of a part's motion through the air, so that the flight root, the part editor's
// break-speed estimate, tests and benchmarks all use the same arithmetic.
//
// Conventions: a is the relative wind at the part (wind − the part's velocity), X and Y the
// part's local x and y axes in world space (unit length), forces in world axes. No formula here
// ever returns NaN or an infinite force: a zero vector's direction is zero, a degenerate wing
// (no area, no span, no efficiency) gives no lift and no induced drag, and every clamped force is
// at most maxForce in magnitude.
#include <cmath>

#include "platform/core/Math.h"

namespace sw::aero {

inline constexpr float DragXCoefficient = 0.35f;  // drag coefficient along a part's local x axis
inline constexpr float DragYCoefficient = 1.1f;   // drag coefficient along a part's local y axis
inline constexpr float AirDensity = 1.225f;       // mass per cubic world unit, sea-level air
inline constexpr float StartStallAngle = 15;      // degrees of angle of attack where stall begins
inline constexpr float FullStallAngle = 30;       // degrees where lift has fallen to zero
inline constexpr float DefaultMaxForce = 1000;    // largest single drag, lift or induced-drag force
// Thin-aerofoil lift slope, 2π per radian = 2π × π ÷ 180 per degree.
inline constexpr float LiftSlopePerDegree = 0.10966227f;
// Lift coefficient gained from 0° to the start of stall: 15 × 0.10966227.
inline constexpr float LiftAtStallStart = 1.644934f;

// Lift coefficient at `angleOfAttack` degrees for a wing whose coefficient at 0° is
// `coefficientAtZeroAoA`:
//   |α| ≤ 15°:       CL = CL0 + 0.10966227·α                    (thin aerofoil, 2π per radian)
//   15° < |α| ≤ 30°: CL = CLmax·(1 − (|α| − 15)/15),  CLmax = CL0 ± 1.644934  (stall: lift falls
//                    linearly from its peak at 15° to nothing at 30°)
//   |α| > 30°:       CL = 0                                     (fully stalled; NaN lands here too)
inline float LiftCoefficient(float coefficientAtZeroAoA, float angleOfAttack);

// (span² ÷ area) × π × e, the denominator of the induced-drag coefficient; 0 for a degenerate
// wing (area, span or efficiency zero, negative or not finite).
float InducedDragDenominator(float wingSpan, float wingArea, float efficiencyFactor);

// Induced drag coefficient of a finite wing: CDi = CL² ÷ (AR·π·e) with aspect ratio
// AR = span² ÷ area (lift bends the air down; the trailing vortices cost drag growing with CL²
// and falling with span). 0 for a degenerate wing.
float LiftInducedDragCoefficient(float liftCoefficient, float wingSpan, float wingArea,
                                 float efficiencyFactor);

// atan2(y, x) in degrees, (−180, 180], to within a unit in the last place of a float: the
// classic reduction of the argument to |t| ≤ tan(π/8) and an odd polynomial there (Cephes'
// atanf), a few times cheaper than the library's call on every wing every step. Exactly 0 for
// y = 0 and x > 0; 0 for (0, 0); NaN for NaN.
inline float Atan2Degrees(float y, float x);

// Magnitude clamp that turns NaN into 0.
inline float ClampForce(float force, float maxForce) {
  if (!(force == force)) return 0;
  if (force > maxForce) return maxForce;
  if (force < -maxForce) return -maxForce;
  return force;
}

// Drag of a part, split along its own axes (a flat part is slippery along its length and blunt
// across it):
//   F_X = ½·ρ·CdX·A_X·(a·X)²  along ±X, the sign of a·X (drag pushes with the relative wind)
//   F_Y = ½·ρ·CdY·A_Y·(a·Y)²  along ±Y
// each clamped to maxForce; the result is F_X + F_Y. Negative areas count as zero.
inline Vec2 DragForce(Vec2 relativeWind, Vec2 axisX, Vec2 axisY, float areaX, float areaY, float maxForce);

struct WingForces {
  Vec2 lift{0};         // perpendicular to the relative wind
  Vec2 inducedDrag{0};  // along the relative wind
  bool forward = true;  // the wing meets the air leading edge first (d = −a·X ≥ 0)
};

// Lift and induced drag of a wing of area `wingArea` whose induced-drag denominator (above) is
// `inducedDenominator`, with `angleOfAttackModification` degrees added by its rudder:
//   chord C = X flying forward, −X backwards; θ = signed angle from C to −a; α = δ − θ
//   CL' = CL(α), a quarter of it flying backwards
//   L = ½·ρ·CL'·|a|²·A  along the unit vector of (a.y, −a.x) forward, (−a.y, a.x) backwards
//   D = ½·ρ·CDi·|a|²·A  along the unit vector of a,  CDi = CL'² ÷ denominator
// each clamped to maxForce. A degenerate wing (area or denominator not positive) gives nothing.
// Always inlined: the flight root calls it for every wing every step, and a call passes the
// result through memory.
[[gnu::always_inline]] inline WingForces LiftAndInducedDrag(Vec2 relativeWind, Vec2 axisX,
                                                            float coefficientAtZeroAoA,
                                                            float angleOfAttackModification, float wingArea,
                                                            float inducedDenominator, float maxForce);

// ---- the arithmetic, inline: the flight root calls it for every part every step ----

inline float Atan2Degrees(float y, float x) {
  constexpr float kPi = 3.14159265358979f;
  const float ax = std::fabs(x);
  const float ay = std::fabs(y);
  if (!(ax > 0) && !(ay > 0)) return ax == ax && ay == ay ? 0.0f : y + x;  // (0, 0), or NaN
  // atan of the ratio r = min/max in [0, 1], reduced once more around 1 (π/4) when r > tan(π/8):
  // atan r = π/4 + atan((r − 1)/(r + 1)), and (r − 1)/(r + 1) = (min − max)/(min + max).
  const bool steep = ay > ax;
  const float small = steep ? ax : ay;
  const float large = steep ? ay : ax;
  float base = 0;
  float t = 0;
  if (small > 0.41421356f * large) {  // tan(π/8)
    t = (small - large) / (small + large);
    base = kPi / 4;
  } else {
    t = small / large;
  }
  // atan t ≈ t + t·z·P(z), z = t², P evaluated as two halves at once (Estrin) for a short chain.
  const float z = t * t;
  const float z2 = z * z;
  const float p =
      (8.05374449538e-2f * z - 1.38776856032e-1f) * z2 + (1.99777106478e-1f * z - 3.33329491539e-1f);
  float angle = base + (p * z * t + t);
  if (steep) angle = kPi / 2 - angle;
  if (x < 0) angle = kPi - angle;
  return (y < 0 ? -angle : angle) * (180 / kPi);
}

inline float LiftCoefficient(float coefficientAtZeroAoA, float angleOfAttack) {
  const float magnitude = std::fabs(angleOfAttack);
  if (magnitude <= StartStallAngle) return coefficientAtZeroAoA + LiftSlopePerDegree * angleOfAttack;
  if (magnitude <= FullStallAngle) {
    const float peak = coefficientAtZeroAoA + (angleOfAttack > 0 ? LiftAtStallStart : -LiftAtStallStart);
    return peak + (magnitude - StartStallAngle) * peak / -(FullStallAngle - StartStallAngle);
  }
  return 0;
}

inline Vec2 DragForce(Vec2 relativeWind, Vec2 axisX, Vec2 axisY, float areaX, float areaY, float maxForce) {
  const float ax = areaX > 0 ? areaX : 0;
  const float ay = areaY > 0 ? areaY : 0;
  const float sX = glm::dot(relativeWind, axisX);
  const float sY = glm::dot(relativeWind, axisY);
  const float fX = ClampForce(0.5f * AirDensity * DragXCoefficient * ax * sX * sX, maxForce);
  const float fY = ClampForce(0.5f * AirDensity * DragYCoefficient * ay * sY * sY, maxForce);
  return axisX * (sX >= 0 ? fX : -fX) + axisY * (sY >= 0 ? fY : -fY);
}

inline WingForces LiftAndInducedDrag(Vec2 relativeWind, Vec2 axisX, float coefficientAtZeroAoA,
                                     float angleOfAttackModification, float wingArea,
                                     float inducedDenominator, float maxForce) {
  WingForces out;
  const Vec2 a = relativeWind;
  out.forward = -glm::dot(a, axisX) >= 0;
  if (!(wingArea > 0) || !(inducedDenominator > 0)) return out;
  if (!std::isfinite(a.x) || !std::isfinite(a.y)) return out;  // no direction to lift across
  const Vec2 chord = out.forward ? axisX : -axisX;
  const Vec2 towards = -a;  // where the air comes from, seen from the wing
  const float theta = Atan2Degrees(chord.x * towards.y - chord.y * towards.x, glm::dot(chord, towards));
  const float alpha = angleOfAttackModification - theta;
  float cl = LiftCoefficient(coefficientAtZeroAoA, alpha);
  if (!out.forward) cl *= 0.25f;  // a wing flying backwards barely lifts
  const float cdi = cl * cl / inducedDenominator;
  const float speed2 = glm::dot(a, a);
  const float pressure = 0.5f * AirDensity * speed2 * wingArea;  // ½·ρ·|a|²·A, the same for both
  const float lift = ClampForce(cl * pressure, maxForce);
  const float induced = ClampForce(cdi * pressure, maxForce);
  // Unit vectors of a and of its perpendicular share one length (zero for still air).
  if (!(speed2 > 1e-24f)) return out;
  const float inverseSpeed = 1 / std::sqrt(speed2);
  out.lift = (out.forward ? Vec2(a.y, -a.x) : Vec2(-a.y, a.x)) * (lift * inverseSpeed);
  out.inducedDrag = a * (induced * inverseSpeed);
  return out;
}

}  // namespace sw::aero
