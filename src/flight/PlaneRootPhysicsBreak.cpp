// Parts leaving a flying plane: torn off by their load, or gone by their own destruction; and
// what a collision does to the part that touched.
#include <algorithm>
#include <exception>
#include <string>

#include "flight/PlaneRootPhysics.h"
#include "plane/LiftPart.h"
#include "plane/PlanePart.h"
#include "plane/RudderPart.h"
#include "plane/ThrustPart.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"

namespace sw {
namespace {

// Relative speed (world units per second) from which a touch is a knock that the part announces
// (CollidedEvent: the knock's sound and sparks). Below it the plane slides or rests on something
// — a throw's launch rail, a landing roll — which may still wear the part down but is no event.
constexpr float kCollidedEventSpeed = 1.5f;

}  // namespace

void PlaneRootPhysics::BreakOff() {
  // In set-up order, parents first: a part whose parent went in this pass went with it, and broke
  // on its own account when its own load was too much.
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    const bool broke = e.breaking;
    e.breaking = false;
    if (!e.inBody) continue;
    const bool parentLeft = e.parentIndex >= 0 && !entries_[static_cast<std::size_t>(e.parentIndex)].inBody;
    if (!broke) {
      if (parentLeft) LeaveBody(i);
      continue;
    }
    // Overloaded in the same step as its parent, it breaks too: it takes its own damage and tears
    // off the piece its parent took away.
    LeaveBody(i);
    cold_[i].brokeAtStep = lastStep_.steps;
    if (PlanePart* part = cold_[i].part.Get()) {
      try {
        part->DoDamage(BreakDamage);  // destroys it: it tears off with its subtree
      } catch (const std::exception& error) {
        Log::Error("Part " + part->data.PartID + " tore off but could not be destroyed: " + error.what());
      }
    }
  }
  ReleaseDeadParentLinks();
}

void PlaneRootPhysics::LeaveBody(std::size_t index) {
  Entry& e = entries_[index];
  if (!e.inBody) return;
  e.inBody = false;
  exertedForces_[index].ForceSum = Vec3(0);
  const Cold& c = cold_[index];
  std::erase(planeParts, c.part);
  if (e.isWing) std::erase(liftParts, c.lift);
  if (e.isRudder) std::erase(rudderParts, c.rudder);
  if (e.isThruster) std::erase(thrustParts, c.thrust);
}

void PlaneRootPhysics::ReleaseDeadParentLinks() {
  for (ExertedForce& f : exertedForces_) {
    if (!f.Parent) continue;
    const auto parent = static_cast<std::size_t>(f.Parent - exertedForces_.data());
    if (!entries_[parent].inBody) f.Parent = nullptr;
  }
}

// ---------------- collisions ----------------

void PlaneRootPhysics::OnCollisionEnter(const Collision& collision) {
  if (collision.contacts.empty()) return;
  const ContactPoint& first = collision.contacts.front();
  Collider* own = first.thisCollider.Get();
  if (!own) own = collision.thisCollider.Get();
  if (!own) return;
  PlanePart* part = own->Object().GetComponent<PlanePart>();
  if (!part) return;
  const float dt = Time::FixedDeltaTime();
  const float force = dt > 0 ? glm::length(collision.impulse) / dt : 0.0f;
  part->TryCollisionDamage(force, first.point);
  if (glm::length(collision.relativeVelocity) >= kCollidedEventSpeed) part->CollidedEvent.Invoke(first.point);
}

}  // namespace sw
