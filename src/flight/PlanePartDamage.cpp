// The damage rules of a plane part: collision damage, typed damage, durability loss, repair and
// destruction (declared in plane/PlanePart.h).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "flight/ActivePlaneManager.h"
#include "flight/DamageCalculator.h"
#include "flight/PlaneRootPhysics.h"
#include "plane/PlanePart.h"
#include "plane/PlaneTreePersistence.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Rigidbody.h"

namespace sw {

namespace {

// While a plane falls apart around its destroyed root, its parts do not each save the plane
// again: the root deletes the file right after.
int fallingApart = 0;

std::string Number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

}  // namespace

bool PlanePart::TryCollisionDamage(float force) {
  return TryCollisionDamage(force, GetTransform().Position());
}

bool PlanePart::TryCollisionDamage(float force, Vec3 impactPosition) {
  if (!std::isfinite(force)) return false;
  const float impactStrength = data.ImpactStrength;
  if (force < impactStrength) return false;
  // 5 points at exactly the impact strength, 100 at twenty times it; a part with no impact
  // strength (0 or less) is destroyed by any collision.
  const float loss = impactStrength > 0 ? force * 5 / impactStrength : 101.0f;
  DoDamage(loss, impactPosition);
  return true;
}

void PlanePart::DoDamage(float durabilityLoss) {
  DoDamage(durabilityLoss, GetTransform().Position());
}

void PlanePart::DoDamage(float durabilityLoss, Vec3 impactPosition) {
  if (!std::isfinite(durabilityLoss)) return;
  data.Durability -= durabilityLoss;
  Log::Info("Part " + data.PartID + " (" + data.TemplateName + ") lost " + Number(durabilityLoss) +
            " durability, now " + Number(data.Durability));
  if (data.Durability <= 0) DestroyPart();
  tookDamageEvent.Invoke(durabilityLoss, impactPosition);
}

void PlanePart::DoDamage(float damage, DamageType damageType, Vec3 impactPosition) {
  const float multiplier = DamageCalculator::GetDamageMultiplier(damageType, materialType);
  if (multiplier > 0.00001f) DoDamage(multiplier * damage, impactPosition);
}

void PlanePart::Repair(float amount) {
  if (!std::isfinite(amount)) return;
  if (data.Durability >= 100) {
    data.Durability = 100;
    return;
  }
  data.Durability = std::clamp(data.Durability + amount, 0.0f, 100.0f);
  RepairedEvent.Invoke(amount);
}

void PlanePart::DestroyPart() {
  SceneObject& object = Object();
  SceneObject* parent = object.Parent();
  if (parent && parent->GetComponent<PlanePart>()) {
    // Off it goes, with everything under it, at the velocity of the body it left.
    const Rigidbody* body = object.GetComponentInParent<Rigidbody>();
    const Vec3 velocity = body ? body->Velocity() : Vec3(0);
    object.GetTransform().SetParent(nullptr, true);
    ActivePlaneManager::AddPlaneRootPhysics(object).Simulate(true, Vec2(velocity.x, velocity.y));
    if (fallingApart == 0) PlaneTreePersistence::Instance().SavePlane();
  } else {
    std::vector<Handle<PlanePart>> others;
    for (PlanePart* part : object.GetComponentsInChildren<PlanePart>(true))
      if (part != this) others.emplace_back(part);
    ++fallingApart;
    try {
      for (const Handle<PlanePart>& other : others)
        if (PlanePart* part = other.Get()) part->DoDamage(200);
    } catch (...) {
      --fallingApart;
      throw;
    }
    --fallingApart;
    ActivePlaneManager* manager = ActivePlaneManager::Existing();
    if (manager && manager->activePlaneTreeRoot.Get() == &object) {
      const ActivePlaneManager::ActivePlane active = manager->GetActivePlane();
      if (active.presentation && !active.presentation->PlaneName.empty())
        PlaneTreePersistence::Instance().DeletePlane(active.presentation->PlaneName);
      manager->ClearActivePlane();
    }
  }
  DestroyedEvent.Invoke();
}

}  // namespace sw
