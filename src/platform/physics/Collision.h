#pragma once
// What a component hears about a contact, after the physics step that found it.
//
// OnCollisionEnter/Stay/Exit reach every component of the object that owns the collider and of
// the object that owns its rigidbody (once, when they are the same object), from that side's
// point of view: `thisCollider` is its own collider, `collider` the one it touched. A collision is
// reported per pair of colliders, at most once per pair per physics step.
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace sw {

class Collider;
class Rigidbody;
class SceneObject;

struct ContactPoint {
  Vec3 point{0};         // world position, midway between the two surfaces
  Vec3 normal{0, 1, 0};  // unit, from the other collider towards this one (the way this one is pushed)
  float separation = 0;  // distance between the surfaces; negative while they overlap
  float impulse = 0;     // N·s the solver applied along the normal at this point in the step
  Handle<Collider> thisCollider;
  Handle<Collider> otherCollider;
};

struct Collision {
  // The collider touched, its body (none for a static collider) and its object.
  Handle<Collider> collider;
  Handle<Rigidbody> rigidbody;
  Handle<SceneObject> gameObject;
  Handle<Collider> thisCollider;
  // Empty on exit.
  std::vector<ContactPoint> contacts;
  // N·s, the sum of the contact impulses applied to this side during the step (zero on exit).
  // |impulse| / Time::FixedDeltaTime() is the mean contact force in N.
  Vec3 impulse{0};
  // m/s, the other body's velocity minus this body's, as they were when the step began (static
  // colliders count as still).
  Vec3 relativeVelocity{0};

  int ContactCount() const { return static_cast<int>(contacts.size()); }
  // Throws std::out_of_range past the last contact.
  const ContactPoint& GetContact(int index) const { return contacts.at(static_cast<std::size_t>(index)); }
};

}  // namespace sw
