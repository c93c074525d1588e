/*
 * Flies a plane as a single rigid body in two dimensions and reports how far it went, how it met
 * the ground and how hard its parts were loaded. Fly first resolves the plane's records into a
 * flat list of parts, adding up mass, centre of mass and inertia. Each fixed step then gathers the
 * forces on the parts into one force and one torque about the centre of mass, integrates them and
 * tests the collider boxes against the ground. Control axes and mass stay constant for the flight;
 * fuel, motion and the worst loads change.
 */
#include "FlightCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

namespace sw::partgen {

namespace {

// The flight model's constants.
constexpr float kAirDensity = 1.225f;
constexpr float kDragX = 0.35f;
constexpr float kDragY = 1.1f;
constexpr float kLiftSlope = 0.10966227f;  // per degree: 2π per radian
constexpr float kStallGain = 1.644934f;    // lift gained from 0° to the start of stall (15°)
constexpr float kMaxForce = 1000;          // largest single drag, lift or induced-drag force
constexpr float kStep = 0.02f;             // physics step, seconds
constexpr float kGravity = 9.81f;
constexpr float kFuelPerSecond = 10;      // at full throttle
constexpr float kMaxAngle = 30;           // a rudder's deflection either side, degrees
constexpr float kAngularDamping = 0.05f;  // the body's default, per second

Vec2 Rotate(Vec2 v, float degrees) {
  const float c = std::cos(degrees * kDegToRad), s = std::sin(degrees * kDegToRad);
  return {c * v.x - s * v.y, s * v.x + c * v.y};
}
float Cross(Vec2 a, Vec2 b) {
  return a.x * b.y - a.y * b.x;
}
Vec2 Perp(Vec2 r) {
  return {-r.y, r.x};
}
Vec2 Unit(Vec2 v) {
  return SafeNormalize(v);
}
// Shortens the vector without turning it: (1500, 0) becomes (1000, 0).
Vec2 Clamp(Vec2 f) {
  const float len = glm::length(f);
  return len > kMaxForce ? f * (kMaxForce / len) : f;
}

// Takes degrees. Past 15° the coefficient falls in a straight line to 0 at 30°, and both branches
// agree at 15°. With cl0 = 0.1 and alpha = 20 the peak is 1.745 and the result is 1.745 × 10/15 =
// 1.163.
float LiftCoefficient(float cl0, float alpha) {
  const float a = std::fabs(alpha);
  if (a <= 15) return cl0 + kLiftSlope * alpha;
  if (a <= 30) {
    const float clMax = cl0 + (alpha > 0 ? 1.0f : -1.0f) * kStallGain;
    return clMax + (a - 15) * clMax / -15.0f;
  }
  return 0;
}

// Working state of one part during a flight. The pointers borrow from the plane and the index
// passed to Fly; lift, thrust and rudder stay null unless the plane has such a record for this
// part.
struct Part {
  const PlanePartData* data = nullptr;
  const BuiltPart* built = nullptr;
  int parent = -1;
  Vec2 position{0};  // in the root's coordinates
  float rotation = 0;
  float mass = 0;
  Vec2 massCenter{0};  // in the part's coordinates
  Vec2 boxCenter{0}, boxSize{0};
  const LiftPartData* lift = nullptr;
  const ThrustPartData* thrust = nullptr;
  const RudderPartData* rudder = nullptr;
  int wing = -1;         // a rudder's wing
  float deflection = 0;  // a rudder's currentRotationPercentage
  float throttle = 0;    // a thruster's axis value, 0..1
  float fuel = 0;
  float breakStrength = 0;
  float worst = 0;
};

}  // namespace

// The plane must list parents before children, as BuildPlane does. A record or parent naming an
// unknown PartID, or a template missing from the index, throws std::out_of_range.
FlightResult Fly(const PlaneTreeJsonFormat& plane, const PartIndex& index, const FlightSetup& setup) {
  std::vector<Part> parts(plane.PlaneParts.size());
  std::unordered_map<std::string, int> byID;
  for (std::size_t i = 0; i < parts.size(); ++i) byID[plane.PlaneParts[i].PartID] = static_cast<int>(i);
  for (const auto& l : plane.LiftParts) parts[byID.at(l.PartID)].lift = &l;
  for (const auto& t : plane.ThrustParts) parts[byID.at(t.PartID)].thrust = &t;
  for (const auto& r : plane.RudderParts) parts[byID.at(r.PartID)].rudder = &r;

  // A part without an axis, or whose axis is not in the setup, reads 0, so its rudder stays
  // centred or its thruster stays off.
  const auto axisValue = [&](const PlanePartData& d) {
    const auto it = setup.axes.find(d.UIAxisName);
    const float v = d.UIAxisName.empty() || it == setup.axes.end() ? 0.0f : it->second;
    return std::clamp(d.InvertAxis ? -v : v, -1.0f, 1.0f);
  };

  FlightResult result;
  Vec2 comSum(0);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    Part& p = parts[i];
    p.data = &plane.PlaneParts[i];
    p.built = &index.at(p.data->TemplateName);
    const Vec3 s = p.data->LocalScale;
    if (!p.data->ParentID.empty()) {
      p.parent = byID.at(p.data->ParentID);
      const Part& parent = parts[static_cast<std::size_t>(p.parent)];  // parents come first
      p.position = parent.position + Rotate(p.data->LocalPosition, parent.rotation);
      p.rotation = parent.rotation + p.data->LocalRotation;
      // The joint holds only as well as the weaker of the two parts. The root has no joint: its
      // breakStrength stays 0, which excludes it from the load check below.
      p.breakStrength = std::min(p.data->Strength, parent.data->Strength);
    }
    p.mass = p.data->SurfaceArea * p.data->WeightPerArea;
    p.massCenter = p.built->measured.MassCenter * Vec2(s);
    // The 0.04 floor applies before scaling and gives a flat mesh some thickness.
    const Vec3 c = p.built->bounds.Center() * s, size = glm::max(p.built->bounds.Size(), Vec3(0.04f)) * s;
    p.boxCenter = Vec2(c);
    p.boxSize = Vec2(size);
    if (p.rudder) {
      // A rudder acts on its nearest ancestor that has a lift record, not necessarily its direct
      // parent. Without one, wing stays -1 and the deflection changes no lift.
      for (int w = p.parent; w >= 0; w = parts[static_cast<std::size_t>(w)].parent)
        if (parts[static_cast<std::size_t>(w)].lift) {
          p.wing = w;
          break;
        }
      p.deflection = axisValue(*p.data);  // rest deflection 0: the axis maps straight to ±30°
    }
    if (p.thrust) {
      p.throttle = std::clamp(axisValue(*p.data), 0.0f, 1.0f);
      p.fuel = p.thrust->MaxFuel;
    }
    result.mass += p.mass;
    comSum += p.mass * (p.position + Rotate(p.massCenter, p.rotation));
  }
  const float mass = std::max(result.mass, 1e-6f);
  const Vec2 com = comSum / mass;
  result.centerOfMass = com;

  // Inertia about z: each part's collider box as a slab, plus its mass at the distance of its
  // mass centre from the root.
  float inertia = 0;
  for (const Part& p : parts) {
    // Half extents of the upright box around the part at its launch angle. They are taken once, so
    // the inertia does not follow the plane as it pitches.
    const float c = std::fabs(std::cos((p.rotation + setup.angle) * kDegToRad));
    const float s = std::fabs(std::sin((p.rotation + setup.angle) * kDegToRad));
    const float ex = 0.5f * (c * p.boxSize.x + s * p.boxSize.y),
                ey = 0.5f * (s * p.boxSize.x + c * p.boxSize.y);
    const Vec2 r = p.position + Rotate(p.massCenter, p.rotation);
    inertia += p.mass / 12.0f * (ex * ex + ey * ey) + p.mass * glm::dot(r, r);
  }
  inertia = std::max(inertia, 0.0005f);
  result.inertia = inertia;

  // State: centre of mass, its velocity, the root's rotation and the spin.
  float theta = setup.angle;
  // The body is integrated at its centre of mass, while the launch height is given for the root,
  // hence the rotated offset.
  Vec2 x = Vec2(0, setup.height) + Rotate(com, theta);
  Vec2 v = setup.speed * Vec2(std::cos(setup.angle * kDegToRad), std::sin(setup.angle * kDegToRad));
  float omega = 0;
  result.maxAltitude = setup.height;
  const int steps = static_cast<int>(setup.seconds / kStep);
  const Vec2 startX = x;

  for (int step = 0; step < steps; ++step) {
    const Vec2 root = x - Rotate(com, theta);
    const auto world = [&](const Part& p, Vec2 local) {
      return root + Rotate(p.position + Rotate(local, p.rotation), theta);
    };
    // Velocity of a point on the spinning body; omega is in radians per second, whereas theta is
    // in degrees.
    const auto velocityAt = [&](Vec2 point) { return v + omega * Perp(point - x); };

    // Gravity acts at the centre of mass, so it adds no torque.
    Vec2 force(0, -kGravity * mass);
    float torque = 0;
    const auto apply = [&](Vec2 f, Vec2 at) {
      force += f;
      torque += Cross(at - x, f);
    };
    for (Part& p : parts) {
      const Vec2 origin = world(p, Vec2(0));
      // Measured at the part's own origin, so spin changes the wind each part feels and the tail
      // resists pitching.
      const Vec2 a = -velocityAt(origin);  // relative wind (no wind)
      const Vec2 X = Rotate({1, 0}, p.rotation + theta), Y = Rotate({0, 1}, p.rotation + theta);
      Vec2 sum(0);
      // Drag along the part's own axes: ½ ρ C A s², with the sign of s.
      const float sX = glm::dot(a, X), sY = glm::dot(a, Y);
      // The wind a points against the motion, so this pushes backwards. At 15 units/s along X, sX
      // is -15 and the force is 0.214 × 225 = 48.2 per unit of area, along -X.
      Vec2 fx = 0.5f * kAirDensity * kDragX * p.data->AreaCrossSectionX * sX * sX * (sX >= 0 ? X : -X);
      Vec2 fy = 0.5f * kAirDensity * kDragY * p.data->AreaCrossSectionY * sY * sY * (sY >= 0 ? Y : -Y);
      const Vec2 drag = Clamp(fx) + Clamp(fy);
      apply(drag, world(p, p.data->DragCenter));
      sum += drag;
      if (p.lift) {
        const float area = p.data->AreaCrossSectionY;
        const float d = -glm::dot(a, X);
        const Vec2 chord = d >= 0 ? X : -X;
        // Angle from the chord up to the flight path, so the angle of attack is its negative. A
        // wing pitched 2° above a level path gives -2 here and alpha = +2 below.
        const float geometric = std::atan2(Cross(chord, -a), glm::dot(chord, -a)) * kRadToDeg;
        float delta = -0.0f;
        // Deflection is a fraction from -1 to 1, so full deflection adds the rudder's whole
        // MaxAngleOfAttackModification in degrees. The value is assigned, not summed: the last
        // matching rudder in the list counts.
        for (const Part& r : parts)
          if (r.rudder && r.wing == static_cast<int>(&p - parts.data()))
            delta = r.deflection * r.rudder->MaxAngleOfAttackModification;
        float cl = LiftCoefficient(p.lift->LiftCoefficientAtZeroAoA, delta - geometric);
        if (d < 0) cl *= 0.25f;
        const float span = p.lift->WingSpan;
        // Induced drag is cl² / (π × aspect ratio × e), with aspect ratio span² / area. The
        // conditions avoid dividing by zero.
        const float cdi = area > 0 && span > 0 && p.lift->EfficiencyFactor > 0
                              ? cl * cl / ((span * span / area) * 3.14159265f * p.lift->EfficiencyFactor)
                              : 0.0f;
        const float q = 0.5f * kAirDensity * glm::dot(a, a) * area;
        // Perpendicular to the wind: for level flight to the right, a = (-15, 0) gives (0, 1),
        // straight up.
        const Vec2 liftDir = d >= 0 ? Unit({a.y, -a.x}) : Unit({-a.y, a.x});
        const Vec2 lift = Clamp(q * cl * liftDir);
        const Vec2 induced = Clamp(q * cdi * Unit(a));
        const float sgn = d >= 0 ? 1.0f : -1.0f;
        apply(lift, world(p, Vec2(p.lift->LiftCenter.x, p.lift->LiftCenter.y) * sgn));
        apply(induced, world(p, p.data->DragCenter));
        // Affects only the load compared with the joint's strength, not the motion. At a scale of
        // 0.45 the wing's lift counts 1 / 0.2025 = 4.9 times.
        const float sx = p.data->LocalScale.x, sy = p.data->LocalScale.y;
        sum += (lift + induced) * (sx * sy > 0 ? 1.0f / (sx * sy) : 1.0f);
      }
      if (p.thrust) {
        float f = 0;
        if (p.fuel > 0) {
          const float forward = glm::dot(velocityAt(origin), X);
          // Flying backwards clamps to 0 and gives full thrust; a FalloffVelocity of 0 gives none.
          // The sixth power keeps thrust high until late: at half the fall-off speed 98% remains,
          // at three quarters 82%.
          const float b = p.thrust->FalloffVelocity > 0
                              ? std::clamp(forward / p.thrust->FalloffVelocity, 0.0f, 1.0f)
                              : 1.0f;
          const Vec3 s = p.data->LocalScale;
          f = (1 - std::pow(b, 6.0f)) * p.throttle * p.thrust->ThrustForce * s.x * s.y * s.z;
          // Burn depends on throttle alone, not on the thrust produced: 0.2 per step at full
          // throttle, so 40 units last about 4 s.
          p.fuel -= kStep * p.throttle * kFuelPerSecond;
        }
        const Vec2 thrust = X * f;
        apply(thrust, world(p, p.thrust->ThrustCenter));
        sum += thrust;
      }
      // Counts the air and thrust forces on this part alone; gravity and loads from its children
      // are left out.
      if (p.parent >= 0 && !p.rudder && p.breakStrength > 0)
        p.worst = std::max(p.worst, glm::length(sum) / p.breakStrength);
    }

    if (setup.tracePeriod > 0 && step % setup.tracePeriod == 0)
      std::printf(
          "t %5.2f  x %6.2f  y %6.2f  v (%6.2f, %6.2f)  speed %5.2f  path %+6.1f  pitch %+6.1f  spin "
          "%+6.1f\n",
          static_cast<double>(step) * kStep, x.x, x.y, v.x, v.y, glm::length(v),
          std::atan2(v.y, v.x) * kRadToDeg, WrapDegrees180(theta), omega * kRadToDeg);
    // Velocity is updated before position, so the move below uses the new velocity. Swapping the
    // order would change the integration and its stability.
    v += force / mass * kStep;
    omega += torque / inertia * kStep;
    // Spread over 50 steps this leaves 95% of the spin after one second.
    omega *= std::pow(1.0f - kAngularDamping, kStep);
    x += v * kStep;
    theta += omega * kRadToDeg * kStep;
    result.time = static_cast<float>(step + 1) * kStep;

    // The ground: the first part whose collider box reaches y = 0.
    const Vec2 rootNow = x - Rotate(com, theta);
    result.maxAltitude = std::max(result.maxAltitude, rootNow.y);
    for (const Part& p : parts) {
      for (int corner = 0; corner < 4; ++corner) {
        // Bit 0 of corner picks the left or right side, bit 1 the bottom or top.
        const Vec2 local = p.boxCenter + 0.5f * p.boxSize * Vec2(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1);
        const Vec2 at = rootNow + Rotate(p.position + Rotate(local, p.rotation), theta);
        // Parts are tested in list order, so if several reach the ground in the same step the
        // earliest listed is reported, not the lowest.
        if (at.y > 0) continue;
        const Vec2 pointVelocity = v + omega * Perp(at - x);
        const Vec2 r = at - x;
        const float sink = std::max(0.0f, -pointVelocity.y);
        // Mass felt by a vertical blow at horizontal offset r.x: an off-centre hit partly turns
        // the plane instead of stopping it. With mass 4, inertia 1 and offset 0.5 it is 1 / (0.25
        // + 0.25) = 2.
        const float effectiveMass = 1.0f / (1.0f / mass + r.x * r.x / inertia);
        const float impact = effectiveMass * sink / kStep;
        result.distance = x.x - startX.x;
        result.touchdownSpeed = glm::length(v);
        result.touchdownSink = sink;
        result.touchdownAngle = theta;
        result.firstToTouch = p.data->TemplateName;
        // Damage starts at 5 when the force equals ImpactStrength and grows in proportion: a force
        // of 1000 against a strength of 100 costs 50.
        result.impactDamage = p.data->ImpactStrength > 0 && impact >= p.data->ImpactStrength
                                  ? std::min(101.0f, impact * 5 / p.data->ImpactStrength)
                                  : 0.0f;
        for (const Part& q : parts) {
          result.loads.push_back({q.data->TemplateName, q.worst});
          result.anyPartWouldBreak = result.anyPartWouldBreak || q.worst >= 1;
        }
        return result;
      }
    }
  }
  // Time ran out in the air: the touchdown fields keep their defaults and firstToTouch stays
  // empty.
  result.distance = x.x - startX.x;
  for (const Part& q : parts) {
    result.loads.push_back({q.data->TemplateName, q.worst});
    result.anyPartWouldBreak = result.anyPartWouldBreak || q.worst >= 1;
  }
  return result;
}

}  // namespace sw::partgen
