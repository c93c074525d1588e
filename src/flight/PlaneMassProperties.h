#pragma once
// Mass, centre of mass and inertia of a plane's body, summed from the records of its parts. The
// flight root sets them on the body once, when it is set up; they do not change when parts are
// lost later. skywright-sim inspect prints the same numbers.
#include <vector>

#include "platform/core/Math.h"

namespace sw {

class PlanePart;
class SceneObject;

struct PlaneMassProperties {
  // A body never weighs less than this (a plane made only of massless parts still falls and turns
  // without dividing by zero). Mass units, the weight of a small scrap of paper.
  static constexpr float kMinimumMass = 0.01f;
  // Each principal moment is raised to at least this, mass × square world units.
  static constexpr float kMinimumInertia = 0.0005f;

  float mass = kMinimumMass;  // Σ m_i, m_i = SurfaceArea × WeightPerArea
  // In the root's own coordinates (its axes, unscaled), z = 0; the root's origin when no part
  // has mass.
  Vec3 centerOfMass{0};
  Vec3 inertia{kMinimumInertia};  // diagonal (Ixx, Iyy, Izz), axes of the root

  // The mass of one part: SurfaceArea × WeightPerArea, or 0 when either is not positive (a
  // record of negative area or weight is taken as massless, never as negative mass).
  static float PartMass(const PlanePart& part);

  // The properties of `root`'s body made of `parts` (which include the root's own part), as the
  // scene places them now. See the .cpp for the sums.
  static PlaneMassProperties Compute(const SceneObject& root, const std::vector<PlanePart*>& parts);
};

}  // namespace sw
