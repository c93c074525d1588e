#pragma once
// The placement rule of a rudder, which can only hang from a wing of the plane being built.
//
// Every frame while enabled (after the gestures have moved the ghost, in LateUpdate):
//   1. The wing: the one the rudder already hangs from (it was moved with its wing), else the
//      nearest wing under `mustTouchWing` — only objects that carry a LiftPart and belong to the
//      plane being built count, nearest first by the distance from their rudder attachment point
//      (marker child 1) to the rudder's hinge (marker child 0).
//   2. With a wing the rudder is snapped onto it (its hinge onto the wing's attachment point); it
//      may be placed when nothing but that wing and the rudder itself lies under `canOnlyTouchWing`
//      at its snapped place (a box overlap of the same size and turn).
//   3. Allowed: the wing is the parent and the rudder shows green; otherwise red, no parent.
// While it is enabled the rudder's own physical colliders are off, and on again when it is placed.
// A free rudder ghost gives every wing of the plane the allowed-area colour.
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Reflect.h"
#include "workshop/CreationControlBase.h"

namespace sw {

class BoxCollider;
class Collider;
class LiftPart;

class RudderCreationControl : public CreationControlBase {
 public:
  SW_COMPONENT(RudderCreationControl)

  RudderCreationControl() : CreationControlBase({PlacementRefusal::Reason::NoWingEdge}) {}

  ObjectRef<BoxCollider> mustTouchWing;     // must touch a wing (template)
  ObjectRef<BoxCollider> canOnlyTouchWing;  // only the wing and the rudder may lie under it (template)
  // Every other collider on the rudder's object, collected when the control wakes.
  std::vector<Handle<Collider>> normalColliders;
  Handle<SceneObject> rudderConnectionPoint;  // the hinge: marker child 0

  void Reflect(FieldVisitor& v) override {
    v("mustTouchWing", mustTouchWing);
    v("canOnlyTouchWing", canOnlyTouchWing);
  }
  void Awake() override;

 protected:
  // Steps 1 to 3 above: a refusal names no parent.
  Verdict Evaluate() override;
  // The two boxes follow `enabled`; the rudder's own colliders the opposite.
  void SetCheckVolumesEnabled(bool enabled) override;
  // Every wing of the plane in the allowed-area colour, without removing other tints first.
  void ColourPlaneForFreeGhost() override;

 private:
  LiftPart* GetOverlappingLiftPart();
  void SnapRudderToLiftPart(const LiftPart& targetLiftPart);
  bool IsAllowedToPlace(const LiftPart& snappedToWing);
};

}  // namespace sw
