/*
 * Works in two stages. Gather walks the scene under a plane root and reduces each part to a plain
 * record in root coordinates; Compute then sums those records into mass, centres, thrust lines,
 * margin and verdict without touching the scene. Gather must run again after parts move, since the
 * records are a snapshot. Non-finite inputs are replaced along the way so that one bad part cannot
 * spoil the totals.
 */
#include "flight/PlaneBalance.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "flight/AerodynamicForces.h"
#include "flight/PlaneMassProperties.h"
#include "plane/LiftPart.h"
#include "plane/PlanePart.h"
#include "plane/ThrustPart.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace sw {
namespace {

float FiniteOr(float value, float fallback) {
  return std::isfinite(value) ? value : fallback;
}

// One bad component replaces the whole vector, so a valid x is never paired with a fallback y.
Vec2 FiniteOr(Vec2 value, Vec2 fallback) {
  return std::isfinite(value.x) && std::isfinite(value.y) ? value : fallback;
}

// A point in a part's own coordinates, in the root's: the flight applies its forces at
// origin + X·x + Y·y with unit axes.
Vec2 AtPart(const BalancePart& p, Vec2 local) {
  return p.origin + p.axisX * local.x + p.axisY * local.y;
}

}  // namespace

void PlaneBalance::Compute(std::span<const BalancePart> parts, PlaneBalance& out) {
  // The relative wind of a plane flying along its nose pitched up by the probe angle, unit speed.
  constexpr float kProbe = kProbeAngleOfAttack * 3.14159265f / 180;
  // At 4 degrees the wind is about (-0.998, 0.070) and the lift axis about (0.070, 0.998).
  const Vec2 wind(-std::cos(kProbe), std::sin(kProbe));
  const Vec2 liftAxis(wind.y, -wind.x);  // perpendicular to the wind, upwards

  float totalMass = 0;
  Vec2 weighted(0);
  float totalLift = 0;
  float totalLiftMagnitude = 0;
  Vec2 liftWeighted(0);
  float minX = 0;
  float maxX = 0;
  bool anyExtent = false;
  out.thrustLines.clear();
  for (const BalancePart& p : parts) {
    // Negative, NaN and infinite masses all count as 0.
    const float m = FiniteOr(std::max(p.mass, 0.0f), 0);
    totalMass += m;
    weighted += m * p.massCenter;
    // A part without a box still stretches the plane's length, as a single point at its mass
    // centre.
    const float lo = p.hasExtent ? p.minX : p.massCenter.x;
    const float hi = p.hasExtent ? p.maxX : p.massCenter.x;
    if (std::isfinite(lo) && std::isfinite(hi)) {
      minX = anyExtent ? std::min(minX, lo) : lo;
      maxX = anyExtent ? std::max(maxX, hi) : hi;
      anyExtent = true;
    }
    if (p.isWing) {
      const aero::WingForces f = aero::LiftAndInducedDrag(
          wind, p.axisX, p.liftCoefficientAtZero, 0, p.wingArea, p.inducedDenominator, aero::DefaultMaxForce);
      // Signed along the lift axis: a wing pushing down gives a negative value and pulls the
      // centre of lift away from itself.
      const float lift = FiniteOr(glm::dot(f.lift, liftAxis), 0);
      // When the wing does not meet the wind forwards, its lift centre is mirrored through the
      // part's origin.
      const Vec2 at = AtPart(p, f.forward ? p.liftCenter : -p.liftCenter);
      totalLift += lift;
      // The sum without signs shows how much lift cancels: lifts of 10 and -9.995 leave 0.005,
      // under a thousandth of 19.995, so the plane counts as having no lift.
      totalLiftMagnitude += std::fabs(lift);
      liftWeighted += lift * at;
    }
    if (p.isThruster)
      out.thrustLines.push_back(ThrustLine{AtPart(p, p.thrustCenter), SafeNormalize(p.axisX)});
  }

  out.mass = totalMass;
  out.centerOfMass = totalMass > 0 ? FiniteOr(weighted / totalMass, Vec2(0)) : Vec2(0);
  // Lifts that cancel out (a wing pushing down as hard as another lifts) have no centre.
  out.hasLift = totalLift > 1e-6f && totalLift > 1e-3f * totalLiftMagnitude;
  out.centerOfLift = out.hasLift ? FiniteOr(liftWeighted / totalLift, out.centerOfMass) : out.centerOfMass;
  if (!out.hasLift) out.centerOfLift = out.centerOfMass;
  out.length = anyExtent ? FiniteOr(maxX - minX, 0) : 0;
  // With the mass centre at x 1.0, the lift centre at 0.6 and a length of 4, the margin is 0.4 / 4
  // = 0.1, which is balanced.
  out.staticMargin =
      out.length > 1e-6f ? FiniteOr((out.centerOfMass.x - out.centerOfLift.x) / out.length, 0) : 0;
  // NoLift has to be tested first, because its margin of 0 would otherwise read as balanced.
  // Margins of exactly 0 and 0.25 are both balanced.
  if (!out.hasLift)
    out.verdict = Verdict::NoLift;
  else if (out.staticMargin < kTailHeavyBelow)
    out.verdict = Verdict::TailHeavy;
  else if (out.staticMargin > kNoseHeavyAbove)
    out.verdict = Verdict::NoseHeavy;
  else
    out.verdict = Verdict::Balanced;
}

void PlaneBalance::Gather(SceneObject& root, std::vector<BalancePart>& out) {
  out.clear();
  const Transform& rootTransform = root.GetTransform();
  const Vec3 rootPosition = rootTransform.Position();
  // Only rotation and position are undone, not the root's scale, so lengths stay in world units.
  const Quat toRoot = glm::inverse(rootTransform.Rotation());
  const auto inRoot = [&](const Vec3& world) {
    const Vec3 local = toRoot * (world - rootPosition);
    return Vec2(local.x, local.y);
  };
  const Vec3 rootX = rootTransform.Rotation() * Vec3(1, 0, 0);
  root.VisitSubtree(
      [&](SceneObject& o) {
        // One pass over the object's components finds the few kinds the balance reads (by type
        // name: far cheaper than a cast per kind on every part every frame).
        PlanePart* part = nullptr;
        // The first component of each kind wins; later ones of the same kind are ignored.
        LiftPart* lift = nullptr;
        ThrustPart* thrust = nullptr;
        const BoxCollider* box = nullptr;
        for (const auto& c : o.Components()) {
          const std::string_view type = c->TypeName();
          if (type == PlanePart::kTypeName) {
            if (!part) part = static_cast<PlanePart*>(c.get());
          } else if (type == LiftPart::kTypeName) {
            if (!lift) lift = static_cast<LiftPart*>(c.get());
          } else if (type == ThrustPart::kTypeName) {
            if (!thrust) thrust = static_cast<ThrustPart*>(c.get());
          } else if (type == BoxCollider::kTypeName) {
            if (!box) box = static_cast<const BoxCollider*>(c.get());
          } else if (type == Rigidbody::kTypeName && &o != &root) {
            // Returning false leaves out this object and everything below it. The root is exempt,
            // since its own body is the plane's.
            return false;  // another body
          }
        }
        // An object that is not a part adds nothing, but its children are still visited.
        if (!part) return true;
        const Transform& t = o.GetTransform();
        const Mat4& m = t.LocalToWorldMatrix();
        BalancePart p;
        p.mass = PlaneMassProperties::PartMass(*part);
        p.massCenter = inRoot(t.TransformPoint(part->MassCenterLocal()));
        p.origin = inRoot(Vec3(m[3]));
        // The matrix columns carry the part's scale. Normalising them below keeps offsets along
        // the axes unscaled, while a negative scale still flips the axis.
        const Vec3 x = toRoot * Vec3(m[0]);
        const Vec3 y = toRoot * Vec3(m[1]);
        p.axisX = SafeNormalize(Vec2(x.x, x.y));
        p.axisY = SafeNormalize(Vec2(y.x, y.y));
        if (box) {
          const Bounds b = box->GetBounds();
          const Vec3 e = b.Size() * 0.5f;
          // Projects the box's half sizes onto the root's x axis. For a root pitched 30 degrees,
          // rootX is about (0.866, 0.5, 0), so half sizes (2, 1, 0.5) give 1.732 + 0.5 = 2.232.
          const float half = std::fabs(rootX.x) * e.x + std::fabs(rootX.y) * e.y + std::fabs(rootX.z) * e.z;
          const float centre = inRoot(b.Center()).x;
          p.minX = centre - half;
          p.maxX = centre + half;
          p.hasExtent = true;
        }
        // A part with both lift and thrust components is recorded as a wing only and gets no
        // thrust line.
        if (lift) {
          p.isWing = true;
          // The comparison also turns a NaN area into 0.
          p.wingArea = part->data.AreaCrossSectionY > 0 ? part->data.AreaCrossSectionY : 0;
          p.liftCoefficientAtZero = FiniteOr(lift->data.LiftCoefficientAtZeroAoA, 0);
          p.inducedDenominator =
              aero::InducedDragDenominator(lift->data.WingSpan, p.wingArea, lift->data.EfficiencyFactor);
          p.liftCenter = FiniteOr(Vec2(lift->data.LiftCenter.x, lift->data.LiftCenter.y), Vec2(0));
        } else if (thrust) {
          p.isThruster = true;
          if (thrust->data.ThrustCenter.x == kThrustCenterUnset) thrust->GetLatestData();  // measure it now
          p.thrustCenter = FiniteOr(Vec2(thrust->data.ThrustCenter.x, thrust->data.ThrustCenter.y), Vec2(0));
        }
        out.push_back(p);
        return true;
      },
      true);
}

const char* PlaneBalance::VerdictName(Verdict verdict) {
  switch (verdict) {
    case Verdict::TailHeavy:
      return "tail-heavy";
    case Verdict::Balanced:
      return "balanced";
    case Verdict::NoseHeavy:
      return "nose-heavy";
    case Verdict::NoLift:
      break;
  }
  // Reached by NoLift and by a value outside the enum.
  return "no lift";
}

std::string PlaneBalance::Summary() const {
  if (verdict == Verdict::NoLift) return "no lift: add a wing";
  char text[64];
  // The sign is always printed: a margin of 0.12 gives "balanced, margin +12%". Longer text would
  // be cut to fit the buffer.
  std::snprintf(text, sizeof text, "%s, margin %+.0f%%", VerdictName(verdict), staticMargin * 100);
  return text;
}

}  // namespace sw
