// The step of a flying plane: where each part is, the air it meets, its drag, a wing's lift and
// induced drag, a thruster's thrust, all summed into one force and one torque on the body, and
// each part's load checked against its strength (PlaneRootPhysicsBreak.cpp tears off what broke).
#include <cmath>
#include <cstdint>

#include "flight/PlaneRootPhysics.h"
#include "flight/PlaneRootPhysicsGuards.h"
#include "plane/RudderPart.h"
#include "plane/ThrustPart.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"

namespace sw {
namespace {

using flight_detail::Finite;

// The deflection δ of a wing without a rudder: −0, not +0. The angle of attack is α = δ − θ, and
// only −0 is nothing at all under that subtraction: (−0) − θ is exactly −θ for every θ, zero
// included ((−0) − (+0) is −0, where (+0) − (+0) would be +0). So a wing without a rudder gets
// α = −θ to the bit, as the pinned flights were recorded with.
constexpr float kNoRudder = -0.0f;

// A world axis of a transform matrix in the plane of flight, unit length (zero if degenerate).
Vec2 AxisInPlane(const Vec4& column) {
  return SafeNormalize(Vec2(column.x, column.y));
}

// z component of the cross product: the torque of `force` applied at lever arm `arm`.
float Cross(Vec2 arm, Vec2 force) {
  return arm.x * force.y - arm.y * force.x;
}

// The component with registry id `id` among the object's components, looked for first at
// `index` (updated when it has moved); nullptr when the object no longer has it.
template <class T>
T* ComponentById(const SceneObject& object, std::uint32_t& index, ObjectId id) {
  const auto& components = object.Components();
  if (index < components.size() && components[index]->RegistryId() == id)
    return static_cast<T*>(components[index].get());
  for (std::size_t i = 0; i < components.size(); ++i) {
    if (components[i]->RegistryId() == id) {
      index = static_cast<std::uint32_t>(i);
      return static_cast<T*>(components[i].get());
    }
  }
  return nullptr;
}

}  // namespace

void PlaneRootPhysics::FixedUpdate() {
  if (!setUp_) return;
  if (go) {
    if (Rigidbody* body = rb.Get()) {
      body->SetIsKinematic(false);
      GetTransform().SetRotation(QuatFromZ(TestAngle));
      body->SetVelocity(Vec3(TestSpeed, 0));
      body->SetAngularVelocity(Vec3(0));
    }
    go = false;
    return;
  }
  ApplyFlightForces();
}

bool PlaneRootPhysics::StillAttached(std::size_t index) const {
  const Entry& e = entries_[index];
  if (!e.inBody) return false;
  const SceneObject* o = e.object.Get();
  if (!o || o->IsBeingDestroyed()) return false;
  if (o == &Object()) return true;
  const SceneObject* parent = o->Parent();
  if (!parent || parent->RegistryId() != cold_[index].parentObject.Id()) return false;
  return e.parentIndex < 0 || entries_[static_cast<std::size_t>(e.parentIndex)].inBody;
}

[[gnu::always_inline]] inline void PlaneRootPhysics::Place(Entry& e, const SceneObject& object) const {
  const Transform& t = object.GetTransform();
  const Entry* parent = e.parentIndex >= 0 ? &entries_[static_cast<std::size_t>(e.parentIndex)] : nullptr;
  const Quat& q = t.LocalRotation();
  const Vec3& s = t.LocalScale();
  const bool flat = std::fabs(q.x) + std::fabs(q.y) < 1e-6f && s.x == 1 && s.y == 1 && s.z == 1;
  if (flat && parent && parent->planar && e.directChild) {
    // A turn by θ about z is q = (cos θ/2, 0, 0, sin θ/2): cos θ = w² − z², sin θ = 2wz.
    const float c = q.w * q.w - q.z * q.z;
    const float sn = 2 * q.w * q.z;
    const Vec3& p = t.LocalPosition();
    e.origin = parent->origin + parent->axisX * p.x + parent->axisY * p.y;
    e.axisX = parent->axisX * c + parent->axisY * sn;
    e.axisY = parent->axisY * c - parent->axisX * sn;
    e.planar = true;
    return;
  }
  if (flat && !parent && !object.Parent()) {
    // The root of the scene's hierarchy: its local placement is its world one.
    const Vec3& p = t.LocalPosition();
    e.origin = Vec2(p.x, p.y);
    e.axisX = Vec2(q.w * q.w - q.z * q.z, 2 * q.w * q.z);
    e.axisY = Vec2(-e.axisX.y, e.axisX.x);
    e.planar = true;
    return;
  }
  // Anything else (a part under a non-part object, a tilted or scaled part): from the world
  // matrix.
  const Mat4& m = t.LocalToWorldMatrix();
  e.origin = Vec2(m[3].x, m[3].y);
  e.axisX = AxisInPlane(m[0]);
  e.axisY = AxisInPlane(m[1]);
  const auto unit = [](const Vec4& column) {
    return std::fabs(glm::dot(Vec3(column), Vec3(column)) - 1) < 1e-5f;
  };
  e.planar = std::fabs(m[0].z) < 1e-6f && std::fabs(m[1].z) < 1e-6f && unit(m[0]) && unit(m[1]) && unit(m[2]);
}

[[gnu::always_inline]] inline const SceneObject* PlaneRootPhysics::Locate(std::size_t index) {
  Entry& e = entries_[index];
  if (static_cast<int>(index) == rootIndex_) return &Object();
  // Usually the part is where it was: at its index among the children of its parent part, which
  // this step has already found (parents come first).
  const Entry* parent = e.parentIndex >= 0 ? &entries_[static_cast<std::size_t>(e.parentIndex)] : nullptr;
  if (parent && e.directChild) {
    if (!parent->live) return nullptr;  // its parent part left: so did it
    const auto& siblings = parent->live->Children();
    if (e.siblingIndex < siblings.size() && siblings[e.siblingIndex]->RegistryId() == e.object.Id()) {
      const SceneObject* o = siblings[e.siblingIndex].get();
      return o->IsBeingDestroyed() ? nullptr : o;
    }
  }
  // Otherwise look it up: it must still exist, under the same parent object as at set-up (by
  // identity, never by address), itself still ours.
  const SceneObject* o = e.object.Get();
  if (!o || o->IsBeingDestroyed()) return nullptr;
  const SceneObject* above = o->Parent();
  if (!above || above->RegistryId() != cold_[index].parentObject.Id()) return nullptr;
  if (parent && !parent->inBody) return nullptr;
  if (parent && e.directChild) e.siblingIndex = static_cast<std::uint32_t>(o->GetTransform().SiblingIndex());
  return o;
}

void PlaneRootPhysics::ApplyFlightForces() {
  Rigidbody* body = rb.Get();
  if (!body) return;
  const Vec2 wind = TotalWind();
  const Vec3 bodyVelocity3 = body->Velocity();
  const Vec2 bodyVelocity(bodyVelocity3.x, bodyVelocity3.y);
  const float spin = body->AngularVelocity().z;  // rad/s about z
  const Vec3 com3 = body->WorldCenterOfMass();
  const Vec2 com(com3.x, com3.y);

  // A point given in a part's own coordinates, relative to the centre of mass: the lever arm of a
  // force applied there, whose torque about the centre is arm × F.
  const auto lever = [&com](const Entry& e, Vec2 local) {
    return (e.origin - com) + e.axisX * local.x + e.axisY * local.y;
  };
  // The break check of one part, once its load of the step is complete: it tears off when
  // |ForceSum| ≥ min(its strength, its parent's) (compared squared; no strength holds nothing),
  // unless it is a rudder or the root. Its ForceSum is back to zero, broken or not.
  bool breaking = false;
  const auto checkLoad = [&](std::size_t i, Entry& e) {
    ExertedForce& x = exertedForces_[i];
    e.forces.forceSum = Vec2(x.ForceSum.x, x.ForceSum.y);
    if (!e.isRudder && static_cast<int>(i) != rootIndex_) {
      const float strength = x.Parent ? std::min(x.Strength, x.Parent->Strength) : x.Strength;
      if (!(strength > 0) || glm::dot(x.ForceSum, x.ForceSum) >= strength * strength) {
        e.breaking = true;
        breaking = true;
      }
    }
    x.ForceSum = Vec3(0);
  };

  Vec2 totalForce(0);
  float totalTorque = 0;
  bool someLeft = false;
  // Every part: is it still ours, where is it (parents before children), its drag and its thrust,
  // and the rudders' deflections.
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Entry& e = entries_[i];
    e.live = nullptr;
    if (!e.inBody) continue;
    const SceneObject* o = Locate(i);
    if (!o) {  // torn off or detached since the last step: no longer ours
      LeaveBody(i);
      someLeft = true;
      continue;
    }
    e.live = o;
    Place(e, *o);
    PartForceRecord& f = e.forces;
    // The relative wind at the part: wind − the body's velocity there, v + ω × (p − c).
    const Vec2 arm = e.origin - com;
    e.relativeWind = wind - (bodyVelocity + spin * Vec2(-arm.y, arm.x));
    f.drag = aero::DragForce(e.relativeWind, e.axisX, e.axisY, e.areaX, e.areaY, maxForce);
    totalForce += f.drag;
    totalTorque += Cross(lever(e, e.dragCenter), f.drag);
    Vec2 load = f.drag;
    if (e.isThruster) {
      // Along the thruster's own x axis, at its thrust centre; never clamped.
      Thruster& t = thrusters_[static_cast<std::size_t>(e.kindIndex)];
      const ThrustPart* thruster = ComponentById<ThrustPart>(*e.live, t.componentIndex, t.thrust.Id());
      f.thrust = thruster ? e.axisX * Finite(thruster->currentThrustForce) : Vec2(0);
      totalForce += f.thrust;
      totalTorque += Cross(lever(e, t.thrustCenter), f.thrust);
      load += f.thrust;
    } else if (e.isRudder) {
      Rudder& r = rudders_[static_cast<std::size_t>(e.kindIndex)];
      const RudderPart* rudder = ComponentById<RudderPart>(*e.live, r.componentIndex, r.rudder.Id());
      r.angleOfAttackModification = rudder ? rudder->GetCurrentAngleOfAttackModification() : kNoRudder;
    }
    exertedForces_[i].ForceSum += Vec3(load, 0);
    if (!e.isWing) checkLoad(i, e);
  }
  // Every wing still ours: lift and induced drag, with its rudder's deflection if the rudder is
  // still ours too.
  for (const Wing& w : wings_) {
    Entry& e = entries_[w.entry];
    if (!e.inBody) continue;
    float modification = kNoRudder;
    if (w.rudderIndex >= 0) {
      const Rudder& r = rudders_[static_cast<std::size_t>(w.rudderIndex)];
      if (entries_[r.entry].inBody) modification = r.angleOfAttackModification;
    }
    const aero::WingForces wing =
        aero::LiftAndInducedDrag(e.relativeWind, e.axisX, w.liftCoefficientAtZero, modification, e.areaY,
                                 w.inducedDenominator, maxForce);
    PartForceRecord& f = e.forces;
    f.lift = wing.lift;
    f.inducedDrag = wing.inducedDrag;
    totalForce += wing.lift + wing.inducedDrag;
    // Flying backwards the lift acts at the mirrored lift centre.
    const Vec2 liftLever = lever(e, wing.forward ? w.liftCenter : -w.liftCenter);
    totalTorque += Cross(liftLever, wing.lift) + Cross(lever(e, e.dragCenter), wing.inducedDrag);
    exertedForces_[w.entry].ForceSum += Vec3((wing.lift + wing.inducedDrag) * w.breakMultiplier, 0);
    checkLoad(w.entry, e);
  }
  if (someLeft) ReleaseDeadParentLinks();

  body->AddForce(Vec3(totalForce, 0));
  body->AddTorque(Vec3(0, 0, totalTorque));

  const Vec3 position = Object().Parent() ? GetTransform().Position() : GetTransform().LocalPosition();
  ++lastStep_.steps;
  lastStep_.time = Time::GameTime();
  lastStep_.position = Vec2(position.x, position.y);
  lastStep_.velocity = bodyVelocity;

  if (breaking) BreakOff();
}

}  // namespace sw
