#pragma once
// A rigid body: gives its object mass and motion. Its shape is the compound of every collider in
// its subtree that is not under another Rigidbody; it is rebuilt when colliders are added,
// removed, moved, rescaled or re-parented, at the next physics step or query (RebuildShape does
// it now).
//
// The body's frame is its object's transform (position and rotation; the object's scale applies
// to the colliders). After every physics step the body writes its pose to the transform; setting
// the transform by hand teleports the body (keeping its velocity). A body's object is normally a
// root: moving its parent does not move the body.
//
// Forces, torques and impulses added during a step accumulate and act in the next physics step.
// Vectors are in world coordinates unless a name says "Relative" (object axes).
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflect.h"
#include "platform/mesh/Mesh.h"
#include "platform/physics/Physics.h"

namespace sw {

class Collider;
class PhysicsWorld;
namespace physics_detail {
struct BodyRecord;
class WorldImpl;
}  // namespace physics_detail

// Freezes motion along or about world axes. Values combine with |.
enum class RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr bool HasAny(RigidbodyConstraints set, RigidbodyConstraints flags) {
  return (static_cast<int>(set) & static_cast<int>(flags)) != 0;
}

enum class RigidbodyInterpolation {
  None,
  // Between physics steps the transform shows the pose blended from the previous step's to the
  // last step's (one step behind, but smooth). Frame code, FixedUpdate and anything after the
  // frame still see the body's true pose.
  Interpolate,
};

class Rigidbody : public Component {
 public:
  SW_COMPONENT(Rigidbody)
  ~Rigidbody() override;

  // ---- mass properties ----
  // kg, typical 1..100. Values below 1e-7 are raised to it; throws for a non-finite value.
  float Mass() const { return mass_; }
  void SetMass(float kg);
  // In the body's own coordinates (the object's axes, unscaled). Automatic until set: the
  // volume-weighted centre of the colliders.
  Vec3 CenterOfMass() const;
  void SetCenterOfMass(const Vec3& local);
  void ResetCenterOfMass();  // back to automatic
  Vec3 WorldCenterOfMass() const;
  // kg·m², the diagonal inertia in the frame InertiaTensorRotation turns the body's axes into.
  // Automatic until set: from the colliders' shapes with the mass spread by volume, about the
  // centre of mass (a body with no solid collider counts as a unit cube).
  Vec3 InertiaTensor() const;
  void SetInertiaTensor(const Vec3& diagonal);
  Quat InertiaTensorRotation() const;
  void SetInertiaTensorRotation(const Quat& rotation);
  void ResetInertiaTensor();  // back to automatic (and to the automatic rotation)

  // ---- behaviour ----
  // 1/s: velocity is divided by (1 + drag·dt) every step. 0 (and 0.05 for angular) by default.
  float Drag() const { return drag_; }
  void SetDrag(float drag);
  float AngularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  bool UseGravity() const { return useGravity_; }
  void SetUseGravity(bool use);
  // A kinematic body is moved only by code (transform, MovePosition, MoveRotation); it pushes
  // dynamic bodies and ignores forces. Switching keeps the velocity.
  bool IsKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool kinematic);
  // A counter of kinematic switches of every body (SetIsKinematic): an answer computed from
  // bodies' kinematic flags is still good while neither it nor StructureVersion() has moved.
  static std::uint64_t KinematicVersion() { return kinematicVersion_; }
  RigidbodyConstraints Constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints constraints);
  RigidbodyInterpolation Interpolation() const { return interpolation_; }
  void SetInterpolation(RigidbodyInterpolation interpolation);
  // False: the body and its colliders touch nothing (queries still find them).
  bool DetectCollisions() const { return detectCollisions_; }
  void SetDetectCollisions(bool detect);

  // ---- motion ----
  // m/s, of the centre of mass. Frozen axes stay zero.
  Vec3 Velocity() const;
  void SetVelocity(const Vec3& velocity);
  // rad/s about world axes.
  Vec3 AngularVelocity() const;
  void SetAngularVelocity(const Vec3& velocity);
  // The body's pose (its object's position and rotation as of the last step or teleport).
  Vec3 Position() const;
  Quat Rotation() const;
  // m/s of the body's material at a world point: v + ω × (p − centre of mass).
  Vec3 GetPointVelocity(const Vec3& worldPoint) const;
  Vec3 GetRelativePointVelocity(const Vec3& localPoint) const;

  // ---- forces (accumulated, applied in the next step; they wake the body) ----
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  // N·m for ForceMode::Force; rad/s² for Acceleration; N·m·s for Impulse; rad/s for VelocityChange.
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  // A force at a world point: the force on the centre of mass plus the torque (p − com) × F.
  void AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
  // A push away from `position` of force × (1 − d / radius), d the distance to the centre of mass
  // (nothing beyond `radius`; radius 0: the full force anywhere). The direction is taken from a
  // point `upwardsModifier` below `position`, which lifts what it throws.
  void AddExplosionForce(float force, const Vec3& position, float radius, float upwardsModifier = 0,
                         ForceMode mode = ForceMode::Force);

  // Kinematic bodies: moves there during the next step, with the velocity that takes (dynamic
  // bodies teleport).
  void MovePosition(const Vec3& position);
  void MoveRotation(const Quat& rotation);

  void WakeUp();
  // Stops the body until something touches it or code wakes it (forces and velocity changes do).
  void Sleep();
  bool IsSleeping() const;

  // ---- shape ----
  // Rebuilds the compound shape and the automatic mass properties now.
  void RebuildShape();
  // The colliders of the compound shape (solid, in this body's subtree, not under another body).
  std::vector<Collider*> ShapeColliders() const;
  // The world axis-aligned box around the compound shape.
  Bounds ShapeBounds() const;

  void Reflect(FieldVisitor& v) override {
    v("mass", mass_);
    v("drag", drag_);
    v("angularDrag", angularDrag_);
    v("useGravity", useGravity_);
    v("isKinematic", isKinematic_);
    v("interpolation", interpolation_);
    v("constraints", constraints_);
    v("detectCollisions", detectCollisions_);
  }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class physics_detail::WorldImpl;
  void AddForceTorque(const Vec3& force, const Vec3& torque, ForceMode mode);
  physics_detail::BodyRecord* Synced() const;  // the record, mass properties up to date

  float mass_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  static inline std::uint64_t kinematicVersion_ = 0;
  bool detectCollisions_ = true;
  RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;

  bool comSet_ = false;
  bool inertiaSet_ = false;
  bool inertiaRotationSet_ = false;
  Vec3 centerOfMass_{0};
  Vec3 inertia_{1};
  Quat inertiaRotation_{1, 0, 0, 0};
  // Kept while the body is not in a world (disabled, not yet awake).
  Vec3 velocity_{0};
  Vec3 angularVelocity_{0};

  // Accumulated for the next step, world frame.
  Vec3 force_{0};                  // N
  Vec3 acceleration_{0};           // m/s²
  Vec3 impulse_{0};                // N·s
  Vec3 velocityChange_{0};         // m/s
  Vec3 torque_{0};                 // N·m
  Vec3 angularAcceleration_{0};    // rad/s²
  Vec3 angularImpulse_{0};         // N·m·s
  Vec3 angularVelocityChange_{0};  // rad/s
  bool hasMovePosition_ = false;
  bool hasMoveRotation_ = false;
  Vec3 movePosition_{0};
  Quat moveRotation_{1, 0, 0, 0};

  PhysicsWorld* world_ = nullptr;
  physics_detail::BodyRecord* record_ = nullptr;
};

}  // namespace sw
