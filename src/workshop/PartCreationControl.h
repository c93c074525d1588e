#pragma once
// The general placement rule of a part template: a list of check boxes, each naming the kinds of
// part it must not overlap and whether it must touch the plane being built. The first part of the
// plane a must-touch box touches (a structural part when it touches one) becomes the ghost's
// parent; scenery such as the workshop floor never counts. A part carried in a moved subtree may
// also rest on the parts moved with it (a wing on the body being moved).
//
// While enabled, every frame after the gestures have moved the ghost (LateUpdate), it tests the
// boxes where they stand and tints the part's own highlightable components green (allowed) or red.
// A free ghost (a part with no parent) also tints the plane when the control starts or is switched
// on: every kind a box forbids red, then every kind a must-touch box allows in the allowed-area
// colour, so the player sees where the part may go.
//
// A control without check boxes always allows placement and gives no parent.
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Reflect.h"
#include "workshop/CollisionCheckContainer.h"
#include "workshop/CreationControlBase.h"

namespace sw {

class BoxCollider;
class Collider;

class PartCreationControl : public CreationControlBase {
 public:
  SW_COMPONENT(PartCreationControl)

  std::vector<CollisionCheckContainer> areaCheckColliders;  // set on the template

  void Reflect(FieldVisitor& v) override { v("areaCheckColliders", areaCheckColliders); }
  void Awake() override;

  // The check box of container `index`, or nullptr when its object or box is missing.
  BoxCollider* CheckBox(std::size_t index) const;

 protected:
  // The position test and the parent search in one pass, one overlap query per box: each box must
  // overlap no forbidden kind; a must-touch box must overlap a part it may rest on, and the first
  // such box gives the parent (its first collider of the plane being built, structural first).
  // A refusal keeps the parent found before.
  Verdict Evaluate() override;
  void SetCheckVolumesEnabled(bool enabled) override;
  // Every kind a box forbids red, then every kind a must-touch box allows in the allowed-area
  // colour.
  void ColourPlaneForFreeGhost() override;

 private:
  std::vector<Collider*> GetOverlappingColliders(std::size_t containerIndex);
  void ResolveCheckBoxes();

  std::vector<Handle<BoxCollider>> boxes_;  // one per container, resolved from their paths
};

}  // namespace sw
