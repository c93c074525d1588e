/*
 * Finds a wing for the rudder, moves the rudder onto it, then looks at what the moved rudder would
 * touch. Evaluate runs these steps in that order, and the last relies on the second, since the
 * overlap box is taken from the rudder's pose at that moment. Awake has to run first, as it finds
 * the hinge and the colliders the other methods use.
 */
#include "workshop/RudderCreationControl.h"

#include <algorithm>
#include <limits>

#include "plane/LiftPart.h"
#include "plane/PlanePart.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "workshop/CreationChecks.h"
#include "workshop/HighlightColors.h"
#include "workshop/PlaneTreeHighlighter.h"

namespace sw {

SW_REGISTER_COMPONENT(RudderCreationControl)

namespace cc = creation_checks;

void RudderCreationControl::Awake() {
  CreationControlBase::Awake();
  normalColliders.clear();
  // The two check boxes stay out of the list: SetCheckVolumesEnabled sets the listed colliders
  // last and to the opposite state, so a box in the list would be switched back at once.
  for (Collider* c : Object().GetComponents<Collider>())
    if (c != mustTouchWing.Get() && c != canOnlyTouchWing.Get()) normalColliders.emplace_back(c);
  rudderConnectionPoint = Handle<SceneObject>(FindPartMarker(Object(), PartMarker::RudderPivot));
}

RudderCreationControl::Verdict RudderCreationControl::Evaluate() {
  LiftPart* wing = GetOverlappingLiftPart();
  if (!wing) return {false, Handle<SceneObject>(), {PlacementRefusal::Reason::NoWingEdge}};
  SnapRudderToLiftPart(*wing);
  // A refusal here leaves the rudder at its snapped place; nothing in this method moves it back.
  if (!IsAllowedToPlace(*wing))
    return {false, Handle<SceneObject>(), {PlacementRefusal::Reason::FlapBlocked}};
  return {true, Handle<SceneObject>(&wing->Object()), {}};
}

LiftPart* RudderCreationControl::GetOverlappingLiftPart() {
  if (Transform* parent = GetTransform().Parent())
    if (auto* wing = parent->Object().GetComponent<LiftPart>()) return wing;
  BoxCollider* box = mustTouchWing.Get();
  if (!box) return nullptr;

  const SceneObject* hinge = rudderConnectionPoint.Get();
  const Vec3 hingeAt = (hinge ? hinge->GetTransform() : GetTransform()).Position();
  LiftPart* nearest = nullptr;
  float nearestDistance2 = std::numeric_limits<float>::infinity();
  for (Collider* c : cc::OverlapsAround(cc::VolumeOf(Object(), *box), Object())) {
    SceneObject& hit = c->Object();
    auto* wing = hit.GetComponent<LiftPart>();
    if (!wing || !cc::IsPartOfPlaneBeingBuilt(hit)) continue;
    const SceneObject* attach = FindPartMarker(hit, PartMarker::RudderAttachPoint);
    const Vec3 attachAt = (attach ? attach->GetTransform() : hit.GetTransform()).Position();
    const Vec3 d = attachAt - hingeAt;
    const float distance2 = glm::dot(d, d);
    // Squared distances order the wings as real ones do: an offset of (3, 4, 0) gives 25 and beats
    // (6, 0, 0) with 36. On a tie the wing met first stays.
    if (distance2 < nearestDistance2) {
      nearestDistance2 = distance2;
      nearest = wing;
    }
  }
  return nearest;
}

void RudderCreationControl::SnapRudderToLiftPart(const LiftPart& targetLiftPart) {
  SceneObject& wingObject = targetLiftPart.Object();
  const SceneObject* attach = FindPartMarker(wingObject, PartMarker::RudderAttachPoint);
  const SceneObject* hinge = rudderConnectionPoint.Get();
  if (!attach || !hinge) return;
  // Only the position changes: with the hinge at (1, 0, 0) and the attachment point at (3, 2, 0),
  // the rudder moves by (2, 2, 0) and keeps its turn.
  Transform& t = GetTransform();
  // Move the whole rudder so that its hinge lands on the wing's attachment point.
  t.SetPosition(t.Position() + (attach->GetTransform().Position() - hinge->GetTransform().Position()));
}

bool RudderCreationControl::IsAllowedToPlace(const LiftPart& snappedToWing) {
  BoxCollider* box = canOnlyTouchWing.Get();
  if (!box) return true;
  const SceneObject& wingObject = snappedToWing.Object();
  for (Collider* c : cc::OverlapsAround(cc::VolumeOf(Object(), *box), Object())) {
    const PlanePart* part = c->Object().GetComponentInParent<PlanePart>();
    // A collider that belongs to no PlanePart blocks nothing.
    if (part && &part->Object() != &wingObject) return false;
  }
  return true;
}

void RudderCreationControl::SetCheckVolumesEnabled(bool enabled) {
  if (BoxCollider* box = mustTouchWing.Get()) box->SetEnabled(enabled);
  if (BoxCollider* box = canOnlyTouchWing.Get()) box->SetEnabled(enabled);
  for (const Handle<Collider>& c : normalColliders)
    if (Collider* collider = c.Get()) collider->SetEnabled(!enabled);
}

void RudderCreationControl::ColourPlaneForFreeGhost() {
  PlaneTreeHighlighter::Instance().HighlightPartType(PartType::Lift, HighlightColors::AllowedArea);
}

}  // namespace sw
