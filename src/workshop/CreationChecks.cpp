/*
 * Answers the geometric and ownership questions of part placement, keeping no state of its own, so
 * each answer reflects the scene at the moment of the call. VolumeOf turns a box collider into an
 * oriented world box, and OverlapsAround passes such a box to the physics query and filters the
 * hits. The remaining functions judge single objects by the components they carry and their place
 * in the hierarchy. Those hierarchy tests all come down to IsInSubtree, which counts an object as
 * inside its own subtree.
 */
#include "workshop/CreationChecks.h"

#include <algorithm>

#include "flight/ActivePlaneManager.h"
#include "plane/LiftPart.h"
#include "plane/PlanePart.h"
#include "plane/RudderPart.h"
#include "plane/StructuralPart.h"
#include "plane/ThrustPart.h"
#include "plane/UtilsPlaneParts.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace sw::creation_checks {

namespace {

// Scale ratios and sizes never collapse to nothing.
constexpr float kSmallestScale = 1e-4f;

// Replaces each unusable component by 1 and keeps its sign otherwise, so (0, NaN, -2) becomes (1,
// 1, -2). The comparison is negated because NaN fails every comparison and would slip through a
// plain "less than" test.
Vec3 SafeScale(Vec3 s) {
  for (int i = 0; i < 3; ++i)
    if (!(std::fabs(s[i]) >= kSmallestScale) || !std::isfinite(s[i])) s[i] = 1;
  return s;
}

}  // namespace

CheckVolume VolumeOf(SceneObject& part, const BoxCollider& box) {
  const Transform& partT = part.GetTransform();
  const Transform& boxT = box.Object().GetTransform();
  CheckVolume v;
  v.rotation = boxT.Rotation();
  if (&box.Object() == &part) {
    // Rescaling the part already moved and resized the colliders of its own object.
    v.center = boxT.TransformPoint(box.Center());
    // A mirrored object has a negative scale, and abs keeps the half extents positive.
    v.halfExtents = glm::abs(box.Size() * boxT.LossyScale()) * 0.5f;
    return v;
  }
  const Vec3 meshScale = SafeScale(UtilsPlaneParts::GetCurrentPlanePartScale(part));
  // The centre is scaled in the part's own frame, so the box moves away from the part's pivot
  // along the part's axes. With a mesh scale of 2 along z, a centre at z = 0.5 moves to 1, and a
  // box 1 long gets a half extent of 1 there if its object is unscaled.
  const Vec3 inPart = partT.InverseTransformPoint(boxT.TransformPoint(box.Center()));
  v.center = partT.TransformPoint(inPart * meshScale);
  v.halfExtents = glm::abs(box.Size() * boxT.LossyScale() * meshScale) * 0.5f;
  return v;
}

std::vector<Collider*> OverlapsAround(const CheckVolume& volume, SceneObject& part) {
  std::vector<Collider*> hits = Physics::OverlapBox(volume.center, volume.halfExtents, volume.rotation,
                                                    Physics::kAllLayers, QueryTriggerInteraction::Ignore);
  // The part's own colliders go first, since its check boxes would otherwise always find the part
  // itself.
  std::erase_if(hits, [&part](Collider* c) { return IsInSubtree(c->Object(), part); });
  std::stable_partition(hits.begin(), hits.end(),
                        [](Collider* c) { return c->Object().GetComponent<StructuralPart>() != nullptr; });
  return hits;
}

bool CarriesPartType(const SceneObject& object, PartType type) {
  switch (type) {
    case PartType::Lift:
      return object.GetComponent<LiftPart>() != nullptr;
    case PartType::Thrust:
      return object.GetComponent<ThrustPart>() != nullptr;
    case PartType::Structural:
      return object.GetComponent<StructuralPart>() != nullptr;
    case PartType::Rudder:
      return object.GetComponent<RudderPart>() != nullptr;
  }
  return false;
}

// An empty list allows all four types and duplicates change nothing: {Lift, Lift} leaves Thrust,
// Structural and Rudder.
std::vector<PartType> AllowedPartTypes(const std::vector<PartType>& disallowed) {
  std::vector<PartType> allowed;
  for (PartType t : {PartType::Lift, PartType::Thrust, PartType::Structural, PartType::Rudder})
    if (std::find(disallowed.begin(), disallowed.end(), t) == disallowed.end()) allowed.push_back(t);
  return allowed;
}

SceneObject* PlaneBeingBuilt() {
  const ActivePlaneManager* manager = ActivePlaneManager::Existing();
  return manager ? manager->GetActivePlane().root : nullptr;
}

// The root itself passes too if it carries a PlanePart.
bool IsPartOfPlaneBeingBuilt(const SceneObject& object) {
  if (object.IsBeingDestroyed() || !object.GetComponent<PlanePart>()) return false;
  const SceneObject* root = PlaneBeingBuilt();
  return root && !root->IsBeingDestroyed() && IsInSubtree(object, *root);
}

bool IsPartToRestOn(const SceneObject& object, const SceneObject& part) {
  // This comes before the plane test because a part hanging in the active plane would otherwise
  // count as its own support.
  if (IsInSubtree(object, part)) return false;
  if (IsPartOfPlaneBeingBuilt(object)) return true;
  const auto rootOf = [](const SceneObject& o) {
    const SceneObject* r = &o;
    while (r->Parent()) r = r->Parent();
    return r;
  };
  // Sharing the topmost ancestor is what marks two parts as carried together outside the active
  // plane.
  return !object.IsBeingDestroyed() && object.GetComponent<PlanePart>() && rootOf(object) == rootOf(part);
}

bool IsInSubtree(const SceneObject& object, const SceneObject& root) {
  return object.GetTransform().IsChildOf(root.GetTransform());
}

}  // namespace sw::creation_checks
