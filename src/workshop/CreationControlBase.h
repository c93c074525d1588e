#pragma once
// What both placement rules of a part template share (PartCreationControl, RudderCreationControl):
//   - the answer of the last frame, why it was no, and the part the ghost would hang from;
//   - every frame while enabled, after the gestures have moved the ghost (LateUpdate), the rule's
//     own test (Evaluate), then the part's own highlightable components tinted green (allowed) or
//     red;
//   - a free ghost (a part that hangs from nothing) tints the plane to show where it may go, when
//     the control starts and whenever it is switched on;
//   - switching the control on or off switches its check volumes with it; a disabled control does
//     no per-frame test.
#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "workshop/IPartCreationControl.h"

namespace sw {

class CreationControlBase : public Component, public IPartCreationControl {
 public:
  bool instantiationAllowed = false;
  Handle<SceneObject> allowedOverlappingParent;

  // Collects the highlightable components on the part's own object. A rule that overrides it
  // calls it first.
  void Awake() override;
  void Start() override;
  void LateUpdate() final;

  bool InstantiationAllowed() const final { return instantiationAllowed; }
  PlacementRefusal Refusal() const final { return refusal_; }
  SceneObject* AllowedOverlappingParent() const final { return allowedOverlappingParent.Get(); }
  void SetComponentsEnabled(bool enabled) final;

 protected:
  // `before`: the reason given until the first test has run.
  explicit CreationControlBase(PlacementRefusal before = {}) : refusal_(before) {}

  struct Verdict {
    bool allowed = true;
    // The parent to record; none keeps the one found before (a general part that turns red
    // keeps the last parent it had).
    std::optional<Handle<SceneObject>> parent;
    PlacementRefusal refusal;  // the first rule broken
  };
  // The rule's own test where the ghost stands now (it may move the ghost, as a rudder snaps).
  virtual Verdict Evaluate() = 0;
  // Switches the rule's check volumes (and whatever else goes with them) on or off.
  virtual void SetCheckVolumesEnabled(bool enabled) = 0;
  // Tints the plane for a free ghost of this part.
  virtual void ColourPlaneForFreeGhost() = 0;

  bool IsFreeGhost() const;

 private:
  void HighlightOwn(bool allowed);
  void RemoveOwnHighlighting();

  std::vector<Handle<Component>> ownHighlighters_;  // the highlightable components on the part
  PlacementRefusal refusal_;                        // of the last answer
};

}  // namespace sw
