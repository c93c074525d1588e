#pragma once
// How a plane balances: its centre of mass, its centre of lift and the thrust line of each
// thruster, in the root's own coordinates (x along the plane, nose at +x, y up), and the static
// margin that says whether it will fly nose-heavy, balanced or tail-heavy. The workshop draws
// these while the player builds; skywright-sim inspect prints them.
//
//   centre of mass  = Σ m_i·p_i ÷ Σ m_i        (the same part masses and markers as the flight)
//   centre of lift  = Σ L_i·q_i ÷ Σ L_i        (L_i the lift of wing i at kProbeAngleOfAttack,
//                                              from the flight's own lift formula; q_i the point
//                                              where the flight applies it)
//   static margin   = (com.x − col.x) ÷ length (positive: the weight sits ahead of the lift, so
//                                              a nose that rises is pushed back down)
//
// Compute is a pure function of a list of BalancePart, so it costs a few hundred nanoseconds for a
// whole plane and allocates nothing once the output has room for the thrust lines. Nothing here
// is ever NaN: no mass puts the centre of mass at the root, no lift (no wings, or lifts that
// cancel) leaves the centre of lift on the centre of mass with a margin of 0, and a plane of no
// length has a margin of 0.
#include <span>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace sw {

class SceneObject;

// One part, as the balance sees it, in the root's coordinates.
struct BalancePart {
  float mass = 0;      // PlaneMassProperties::PartMass
  Vec2 massCenter{0};  // the part's mass-centre marker
  Vec2 origin{0};      // the part object's position
  Vec2 axisX{1, 0};    // the part's own x and y axes, unit length
  Vec2 axisY{0, 1};
  float minX = 0;  // the part's extent along the root's x axis (its collider's box)
  float maxX = 0;
  bool hasExtent = false;  // false: the part has no box collider; its mass centre counts instead
  // A wing: its lift figures, as the flight reads them.
  bool isWing = false;
  float liftCoefficientAtZero = 0;
  float wingArea = 0;
  float inducedDenominator = 0;
  Vec2 liftCenter{0};  // in the part's own coordinates
  // A thruster: where and along which axis it pushes.
  bool isThruster = false;
  Vec2 thrustCenter{0};  // in the part's own coordinates
};

struct ThrustLine {
  Vec2 point{0};         // where the thrust acts
  Vec2 direction{1, 0};  // unit length, the way it pushes
};

struct PlaneBalance {
  // The small angle of attack, degrees, at which the wings' lifts are weighed.
  static constexpr float kProbeAngleOfAttack = 4;
  // Below this margin the plane is tail-heavy (it pitches up and stalls); above kNoseHeavyAbove it
  // is nose-heavy (it dives).
  static constexpr float kTailHeavyBelow = 0;
  static constexpr float kNoseHeavyAbove = 0.25f;

  enum class Verdict { NoLift, TailHeavy, Balanced, NoseHeavy };

  float mass = 0;
  Vec2 centerOfMass{0};
  Vec2 centerOfLift{0};
  bool hasLift = false;
  float length = 0;        // extent of the plane along its x axis, world units
  float staticMargin = 0;  // fraction of the length, positive when the mass is ahead of the lift
  Verdict verdict = Verdict::NoLift;
  std::vector<ThrustLine> thrustLines;

  // Fills `out` from `parts`; reuses out.thrustLines' storage.
  static void Compute(std::span<const BalancePart> parts, PlaneBalance& out);
  static PlaneBalance Compute(std::span<const BalancePart> parts) {
    PlaneBalance out;
    Compute(parts, out);
    return out;
  }

  // The parts of `root`'s plane as the scene places them now (a subtree carrying a rigid body of
  // its own is another body and is skipped). Reuses `out`'s storage.
  static void Gather(SceneObject& root, std::vector<BalancePart>& out);

  // "nose-heavy", "balanced", "tail-heavy" or "no lift".
  static const char* VerdictName(Verdict verdict);
  // The line the workshop shows, e.g. "balanced · margin 12%".
  std::string Summary() const;
};

}  // namespace sw
