/*
 * Holds a rigid body's settings and passes changes to the physics world the body is enabled in.
 * Outside a world both world_ and record_ are null, and the getters and setters work on the
 * object's own fields; inside one, velocity and pose live in the Bullet body behind record_.
 * Getters that depend on shape or pose sync the world first, so they see pending scene changes.
 * Forces are not applied here but summed by mode, in world axes, for the next step. Setters check
 * their input before storing it, so a throw leaves the body as it was.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>
#include <stdexcept>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/detail/WorldImpl.h"

namespace sw {

SW_REGISTER_COMPONENT(Rigidbody)

using physics_detail::ToBt;
using physics_detail::ToVec3;

namespace {

// Keeps the mass above zero: SetMass(0) and SetMass(-5) both store this value.
constexpr float kMinMass = 1e-7f;  // kg

// The caller evaluates the condition and this adds the object's name to the message, so a bad
// value can be traced to its object.
void CheckFinite(bool ok, const Rigidbody& rb, const char* what) {
  if (!ok)
    throw std::invalid_argument("Rigidbody on '" + rb.Object().Name() + "': " + what +
                                " must be a finite number");
}

}  // namespace

Rigidbody::~Rigidbody() {
  // OnDisable clears world_, so this acts just for a body destroyed while still registered, and
  // Remove is not called twice.
  if (world_) world_->Impl().Remove(*this);
}

void Rigidbody::OnEnable() {
  PhysicsWorld& world = GetScene()->GetSystem<PhysicsWorld>();
  world.Impl().Add(*this);  // may throw (a second body on the object): nothing is registered then
  // Set after Add has succeeded: if Add throws, world_ stays null and OnDisable and the destructor
  // have nothing to remove.
  world_ = &world;
}

void Rigidbody::OnDisable() {
  if (!world_) return;
  world_->Impl().Remove(*this);
  world_ = nullptr;
}

// The record is read after the sync, so callers get the state the sync leaves behind. Null outside
// a world, where callers fall back on fields or the transform.
physics_detail::BodyRecord* Rigidbody::Synced() const {
  if (world_) world_->Impl().SyncIfDirty();
  return record_;
}

// ---- mass properties ----

void Rigidbody::SetMass(float kg) {
  CheckFinite(std::isfinite(kg), *this, "mass");
  mass_ = kg < kMinMass ? kMinMass : kg;
  if (world_) world_->Impl().MassChanged(*this);
}

Vec3 Rigidbody::CenterOfMass() const {
  Synced();
  return centerOfMass_;
}

void Rigidbody::SetCenterOfMass(const Vec3& local) {
  CheckFinite(IsFinite(local), *this, "centerOfMass");
  centerOfMass_ = local;
  // Marks the value as set by hand, as opposed to the automatic one.
  comSet_ = true;
  if (world_) world_->Impl().MassChanged(*this);
}

// Clears the flag and not the value: outside a world, CenterOfMass goes on returning the last
// centre.
void Rigidbody::ResetCenterOfMass() {
  comSet_ = false;
  if (world_) world_->Impl().MassChanged(*this);
}

Vec3 Rigidbody::WorldCenterOfMass() const {
  if (auto* b = Synced()) return ToVec3(b->body->getCenterOfMassPosition());
  // Outside a world the centre is worked out from the transform, without scale: an unrotated
  // object at (1, 0, 0) with local centre (0, 0.5, 0) gives (1, 0.5, 0).
  return GetTransform().Position() + GetTransform().Rotation() * centerOfMass_;
}

Vec3 Rigidbody::InertiaTensor() const {
  Synced();
  return inertia_;
}

void Rigidbody::SetInertiaTensor(const Vec3& diagonal) {
  CheckFinite(IsFinite(diagonal), *this, "inertiaTensor");
  // Zero is accepted on an axis; only negative values throw.
  if (diagonal.x < 0 || diagonal.y < 0 || diagonal.z < 0)
    throw std::invalid_argument("Rigidbody on '" + Object().Name() + "': inertiaTensor must not be negative");
  inertia_ = diagonal;
  inertiaSet_ = true;
  if (world_) world_->Impl().MassChanged(*this);
}

Quat Rigidbody::InertiaTensorRotation() const {
  Synced();
  return inertiaRotation_;
}

void Rigidbody::SetInertiaTensorRotation(const Quat& rotation) {
  // A zero-length quaternion is refused as well, since it has no direction to normalize.
  CheckFinite(IsFinite(rotation) && glm::length(rotation) > 0, *this, "inertiaTensorRotation");
  inertiaRotation_ = glm::normalize(rotation);
  inertiaRotationSet_ = true;
  if (world_) world_->Impl().MassChanged(*this);
}

void Rigidbody::ResetInertiaTensor() {
  inertiaSet_ = inertiaRotationSet_ = false;
  if (world_) world_->Impl().MassChanged(*this);
}

// ---- behaviour ----

void Rigidbody::SetDrag(float drag) {
  // The first test catches NaN and negative values, the second infinity.
  if (!(drag >= 0) || !std::isfinite(drag))
    throw std::invalid_argument("Rigidbody on '" + Object().Name() + "': drag must be a finite number ≥ 0");
  drag_ = drag;
}

void Rigidbody::SetAngularDrag(float drag) {
  if (!(drag >= 0) || !std::isfinite(drag))
    throw std::invalid_argument("Rigidbody on '" + Object().Name() +
                                "': angularDrag must be a finite number ≥ 0");
  angularDrag_ = drag;
}

void Rigidbody::SetUseGravity(bool use) {
  useGravity_ = use;
  // A record exists only while the body is in a world, so testing record_ also covers world_. The
  // setters below rely on the same rule.
  if (record_) world_->Impl().ApplyMotion(*record_);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
  // Setting the same value again must not advance the counter, or answers cached against
  // KinematicVersion would be thrown away for nothing.
  if (kinematic == isKinematic_) return;
  isKinematic_ = kinematic;
  ++kinematicVersion_;
  if (record_) world_->Impl().ApplyMotion(*record_);
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
  constraints_ = constraints;
  if (record_) world_->Impl().ApplyMotion(*record_);
}

void Rigidbody::SetInterpolation(RigidbodyInterpolation interpolation) {
  interpolation_ = interpolation;
}

void Rigidbody::SetDetectCollisions(bool detect) {
  if (detect == detectCollisions_) return;
  detectCollisions_ = detect;
  if (record_) world_->Impl().ApplyMotion(*record_);
}

// ---- motion ----

Vec3 Rigidbody::Velocity() const {
  return record_ ? ToVec3(record_->body->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(const Vec3& velocity) {
  CheckFinite(IsFinite(velocity), *this, "velocity");
  if (!record_) {
    velocity_ = velocity;
    return;
  }
  btRigidBody& b = *record_->body;
  // The factor holds 0 for a frozen axis: with (1, 0, 1), a velocity of (3, 4, 5) becomes (3, 0,
  // 5).
  b.setLinearVelocity(ToBt(velocity) * b.getLinearFactor());
  // Bullet does not wake a body when its velocity is set, so a sleeping one would stay put. A zero
  // velocity leaves it asleep.
  if (velocity != Vec3(0)) b.activate(true);
}

Vec3 Rigidbody::AngularVelocity() const {
  return record_ ? ToVec3(record_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vec3& velocity) {
  CheckFinite(IsFinite(velocity), *this, "angularVelocity");
  if (!record_) {
    angularVelocity_ = velocity;
    return;
  }
  btRigidBody& b = *record_->body;
  b.setAngularVelocity(ToBt(velocity) * b.getAngularFactor());
  if (velocity != Vec3(0)) b.activate(true);
}

Vec3 Rigidbody::Position() const {
  // Taken from the record and not the transform, which may be showing a blended pose between
  // steps.
  if (auto* b = Synced()) return b->ObjectPose().position;
  return GetTransform().Position();
}

Quat Rigidbody::Rotation() const {
  if (auto* b = Synced()) return b->ObjectPose().rotation;
  return GetTransform().Rotation();
}

Vec3 Rigidbody::GetPointVelocity(const Vec3& worldPoint) const {
  // With the body turning at (0, 0, 2) and its centre at rest, a point 3 m along x from the centre
  // moves at (0, 6, 0).
  return Velocity() + glm::cross(AngularVelocity(), worldPoint - WorldCenterOfMass());
}

Vec3 Rigidbody::GetRelativePointVelocity(const Vec3& localPoint) const {
  // Position and Rotation carry no scale, so localPoint is in metres along the object's axes.
  return GetPointVelocity(Position() + Rotation() * localPoint);
}

// ---- forces ----

void Rigidbody::AddForceTorque(const Vec3& force, const Vec3& torque, ForceMode mode) {
  // The force methods all end here, so this one check keeps NaN and infinity out of the sums,
  // where they would spoil everything added later.
  CheckFinite(IsFinite(force) && IsFinite(torque), *this, "a force or torque");
  switch (mode) {
    case ForceMode::Force:
      force_ += force;
      torque_ += torque;
      break;
    case ForceMode::Acceleration:
      acceleration_ += force;
      angularAcceleration_ += torque;
      break;
    case ForceMode::Impulse:
      impulse_ += force;
      angularImpulse_ += torque;
      break;
    case ForceMode::VelocityChange:
      velocityChange_ += force;
      angularVelocityChange_ += torque;
      break;
  }
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  AddForceTorque(force, Vec3(0), mode);
}

void Rigidbody::AddRelativeForce(const Vec3& force, ForceMode mode) {
  // Turned to world axes at the time of the call; if the body turns before the step, the force
  // keeps its direction.
  AddForceTorque(Rotation() * force, Vec3(0), mode);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
  AddForceTorque(Vec3(0), torque, mode);
}

void Rigidbody::AddRelativeTorque(const Vec3& torque, ForceMode mode) {
  AddForceTorque(Vec3(0), Rotation() * torque, mode);
}

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
  // Modes that ignore mass act at a point as the same change of momentum would: m·a and m·Δv.
  Vec3 f = force;
  // For mass 2, an acceleration of (0, 3, 0) becomes a force of (0, 6, 0); applied 1 m along x
  // from the centre it adds a torque of (0, 0, 6). The torque below must use the scaled f, or push
  // and spin would not match.
  if (mode == ForceMode::Acceleration) {
    f *= mass_;
    mode = ForceMode::Force;
  } else if (mode == ForceMode::VelocityChange) {
    f *= mass_;
    mode = ForceMode::Impulse;
  }
  AddForceTorque(f, glm::cross(worldPoint - WorldCenterOfMass(), f), mode);
}

void Rigidbody::AddExplosionForce(float force, const Vec3& position, float radius, float upwardsModifier,
                                  ForceMode mode) {
  const Vec3 centre = WorldCenterOfMass();
  const float distance = glm::length(centre - position);
  // Distance is measured to the real position, not the lowered point. Force 100 with radius 10 at
  // distance 4 gives 60, falling to 0 at the radius.
  if (radius > 0 && distance > radius) return;
  const float magnitude = radius > 0 ? force * (1 - distance / radius) : force;
  // With the centre at the origin, a blast at (4, 0, 0) and a modifier of 3, the push points along
  // (-0.8, 0.6, 0). It acts on the centre of mass, so it adds no spin.
  const Vec3 from = position - Vec3(0, upwardsModifier, 0);
  AddForceTorque(SafeNormalize(centre - from) * magnitude, Vec3(0), mode);
}

void Rigidbody::MovePosition(const Vec3& position) {
  CheckFinite(IsFinite(position), *this, "MovePosition's position");
  // Just the target is stored, so a later call before it is taken replaces it.
  movePosition_ = position;
  hasMovePosition_ = true;
  if (world_) world_->Impl().MarkDirty();  // a sync is due before the next query
}

void Rigidbody::MoveRotation(const Quat& rotation) {
  CheckFinite(IsFinite(rotation) && glm::length(rotation) > 0, *this, "MoveRotation's rotation");
  moveRotation_ = glm::normalize(rotation);
  hasMoveRotation_ = true;
  if (world_) world_->Impl().MarkDirty();
}

void Rigidbody::WakeUp() {
  if (record_ && !isKinematic_) record_->body->activate(true);
}

void Rigidbody::Sleep() {
  if (!record_ || isKinematic_) return;
  btRigidBody& b = *record_->body;
  // Velocities are cleared first because Bullet keeps them through sleep, and the body would move
  // off again on waking.
  b.setLinearVelocity(btVector3(0, 0, 0));
  b.setAngularVelocity(btVector3(0, 0, 0));
  b.setActivationState(ISLAND_SLEEPING);
}

bool Rigidbody::IsSleeping() const {
  return record_ && record_->body->getActivationState() == ISLAND_SLEEPING;
}

// ---- shape ----

void Rigidbody::RebuildShape() {
  if (!record_) return;
  // Forces a rebuild even if no change was noticed, and Sync then does it at once instead of at
  // the next step.
  record_->structureDirty = true;
  world_->Impl().Sync();
}

std::vector<Collider*> Rigidbody::ShapeColliders() const {
  std::vector<Collider*> out;
  if (!record_) return out;
  // Synced before reading children, so the list matches the current scene. The pointers are
  // borrowed from the scene, not owned by the caller.
  world_->Impl().Sync();
  for (const auto* c : record_->children) out.push_back(c->collider);
  return out;
}

Bounds Rigidbody::ShapeBounds() const {
  // Without a record there is no shape to measure, so the result is a box of zero size at the
  // object's position.
  if (!record_) {
    const Vec3 p = GetTransform().Position();
    return {p, p};
  }
  world_->Impl().Sync();
  return world_->Impl().ShapeBounds(*record_);
}

}  // namespace sw
