#include "flight/PlaneMassProperties.h"

#include <algorithm>
#include <cmath>

#include "plane/PlanePart.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"

namespace sw {
namespace {

// The inertia of a part's own box, m/12 of its squared extents about each axis. The game takes the
// half extents of the box's world bounds there, so its boxes turn a quarter as hard as solid
// boxes of those extents would; planes are tuned to it.
constexpr float kBoxInertiaDivisor = 12;
// How much of the squared offset b² between a part's box and its mass centre goes to each of Ixx
// and Iyy: 1/√2 = 0.70710678, the game's share of an offset that points anywhere in the plane.
// Only Izz moves a flying plane (turns about x and y are locked), so these two axes set nothing
// a player sees; they stay as the game has always set them.
constexpr float kOffsetInertiaShare = 0.70710678f;

}  // namespace

float PlaneMassProperties::PartMass(const PlanePart& part) {
  const float area = part.data.SurfaceArea;
  const float weight = part.data.WeightPerArea;
  if (!(area > 0) || !(weight > 0)) return 0;
  const float mass = area * weight;
  return std::isfinite(mass) ? mass : 0;
}

PlaneMassProperties PlaneMassProperties::Compute(const SceneObject& root,
                                                 const std::vector<PlanePart*>& parts) {
  const Transform& rootTransform = root.GetTransform();
  const Vec3 rootPosition = rootTransform.Position();
  const Quat toRoot = glm::inverse(rootTransform.Rotation());

  // Centre of mass: the mass-weighted mean of the parts' mass-centre markers,
  //   c = Σ m_i·p_i ÷ Σ m_i,
  // with p_i taken in the root's own frame (the body's frame), so that a rotated root — a part
  // torn off at an angle — gets its centre where its parts are.
  float totalMass = 0;
  Vec3 weighted(0);
  Vec3 inertia(0);
  for (const PlanePart* part : parts) {
    const float m = PartMass(*part);
    const SceneObject& object = part->Object();
    const Transform& t = object.GetTransform();
    const Vec3 markerWorld = t.TransformPoint(part->MassCenterLocal());
    const Vec3 local = toRoot * (markerWorld - rootPosition);
    totalMass += m;
    weighted += m * Vec3(local.x, local.y, 0);

    // Inertia, summed over the parts as boxes plus point masses:
    //   own box:  Ixx += m/12·(ey² + ez²) + m·b²·0.70710678,  Iyy += m/12·(ex² + ez²) + m·b²·0.70710678,
    //             Izz += m/12·(ex² + ey²)   (a solid box of half extents e about its centre, the
    //             game's approximation: 1/12 of the squared extents, b² shared between x and y)
    //   position: Izz += m·r²  (parallel axis: the part's mass at distance r from the root)
    // e are the half extents of the world box around the part's own box collider and b the
    // distance from that box's centre to the part's mass-centre marker, both in world space.
    if (const auto* box = object.GetComponent<BoxCollider>()) {
      const Bounds bounds = box->GetBounds();
      const Vec3 e = bounds.Size() * 0.5f;
      const float b = glm::length(bounds.Center() - markerWorld);
      const float shared = m * b * b * kOffsetInertiaShare;
      inertia.x += m / kBoxInertiaDivisor * (e.y * e.y + e.z * e.z) + shared;
      inertia.y += m / kBoxInertiaDivisor * (e.x * e.x + e.z * e.z) + shared;
      inertia.z += m / kBoxInertiaDivisor * (e.x * e.x + e.y * e.y);
    }
    const Vec2 r(markerWorld.x - rootPosition.x, markerWorld.y - rootPosition.y);
    inertia.z += m * glm::dot(r, r);
  }

  PlaneMassProperties out;
  out.mass = std::max(totalMass, kMinimumMass);
  out.centerOfMass = totalMass > 0 ? weighted / totalMass : Vec3(0);
  for (int i = 0; i < 3; ++i) {
    const float moment = std::isfinite(inertia[i]) ? inertia[i] : 0;
    out.inertia[i] = std::max(moment, kMinimumInertia);
  }
  if (!IsFinite(out.centerOfMass)) out.centerOfMass = Vec3(0);
  return out;
}

}  // namespace sw
