#pragma once
// The workshop's one component that puts parts on the plane, through a ghost: a live copy of a
// part that is not yet part of the plane (a new part from the shop), or an existing part the
// player picked up to move.
//
// While the touch mode is PartPlacing the player drags the ghost with one finger (it keeps the
// distance from the finger it had when touched), turns it with two (its right axis follows the
// line through the fingers and never flips over) and scales it with three sliders; the ghost's
// creation controls decide every frame whether it may stand where it is and which part it would
// hang from. The place button attaches it there and announces it (PartAddedEvent for a new part,
// PartModifiedEvent for a moved one other than the plane's root); the cancel button, any other
// touch mode and any change of active plane throw a new ghost away or put a moved part back.
//
// A plane grows from a structural part: with no active plane only a structural ghost can be
// placed, and it becomes the active plane's root. Other ghosts then show the message
// kNoStructMessage and cannot be placed.
//
// Placed in the workshop scene; Instance only finds that one (there is no lazy creation).
#include <optional>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/core/Reflect.h"
#include "platform/core/Routine.h"
#include "platform/core/Service.h"
#include "shared/PlaneRecords.h"
#include "shared/TouchMode.h"
#include "workshop/ObjectToInstantiate.h"

namespace sw {

class AudioSource;
class Button;
class ParticleSystem;
class PlanePart;
class RectTransform;
class Slider;

class PartPlacer : public PlacedInstance<PartPlacer> {
 public:
  SW_COMPONENT(PartPlacer)

  static constexpr std::string_view kNoStructMessage =
      "Start with a structural part from the first tab when building a new plane";
  // Touch casts from the camera (world units): how far they reach, the radius that grabs the
  // ghost for a drag, and the radius that finds it for a two-finger turn.
  static constexpr float kTouchCastDistance = 40;
  static constexpr float kDragCastRadius = 0.015f;
  static constexpr float kTurnCastRadius = 0.1f;
  // The smallest scale a slider may give a part (a part of zero size is never meant).
  static constexpr float kSmallestScale = 0.05f;

  std::optional<ObjectToInstantiate> objectToInstantiate;  // none: nothing is being placed
  ObjectRef<Button> placeComponentButton;
  ObjectRef<Button> cancelPlacementButton;
  ObjectRef<RectTransform> ghostSpawnPosition;  // screen point where new ghosts appear
  ObjectRef<AudioSource> placePartAudio;
  ObjectRef<AudioSource> spawnGhostAudio;
  ObjectRef<ParticleSystem> placePartParticle;
  ObjectRef<Slider> xScaleSlider;
  ObjectRef<Slider> yScaleSlider;
  ObjectRef<Slider> zScaleSlider;
  ObjectRef<SceneObject> scalerUI;  // the panel holding the sliders

  void Reflect(FieldVisitor& v) override;
  void Start() override;
  void Update() override;

  // ---- ghosts, for the part shop: each deep-copies the records it is given ----
  // Each ends the previous ghost first (a moved part is put back) and returns the new ghost's
  // object. The caller then sets the touch mode to PartPlacing. Throws when the template or the
  // painted texture the record names cannot be loaded; nothing is left behind then.
  // A part other than a body cannot start a plane: with no plane yet the player is told to start
  // with a body (the ghost is made all the same).
  SceneObject* CreateStructuralInstantiationGhost(const PlanePartData& planePartData);
  // A wing, a rudder or a thruster: `kindData` is its LiftPartData, RudderPartData or
  // ThrustPartData (its PartID is replaced by the ghost's new one).
  template <class KindData>
  SceneObject* CreateInstantiationGhost(const KindData& kindData, const PlanePartData& planePartData);

  // The ghost's PlanePart, or nullptr when nothing is being placed.
  PlanePart* GetCurrentGhost() const;
  // Throws the ghost away, or puts a moved part back exactly as it stood.
  void ResetPartPlacing();

  // ---- listeners and buttons (public for the scene and for tests) ----
  void OnTouchModeChanged(TouchMode tm, SceneObject* objectToModify);
  void OnActivePlaneChanged(SceneObject* root, PlanePresentationData* data, bool isNew);
  // The place button. Needs a ghost (the button is interactable only with one).
  void PlacePart();
  // The cancel button: removes the plane's tints and returns to the Default mode.
  void OnCancelClicked();
  void OnSliderChanged();

  // Sets the enabled flag of every PlanePart, LiftPart, ThrustPart, RudderPart and StructuralPart
  // in `root` and its descendants.
  static void SetEnabledForAllPartsInTree(SceneObject& root, bool enabled);

 private:
  SceneObject* CreateInstantiationGhost(PlanePartData& planePartData);
  // The ghost of a part of kind `Kind` (StructuralPart, LiftPart, RudderPart, ThrustPart) with
  // its kind record, disabled until placed.
  template <class Kind>
  SceneObject* CreateKindGhost(decltype(Kind::data) kindData, const PlanePartData& planePartData);
  void SetInstantiationGhost(SceneObject& ghost);
  void PickUp(SceneObject& part);
  void ShowStartWithStructMessage();

  // Gestures (PartPlacerGestures.cpp).
  bool TouchedObject(const SceneObject& target) const;
  bool IsDoubleRotatingGhostPart() const;
  void RotateGhostFromTwoFingerDrag();
  void StartDrag();
  // The frame routine of one drag: the ghost follows touch 0 at the distance it had when touched
  // until the finger leaves (or a second finger comes down).
  Routine DragInstantiationGhost();

  // Permission (PartPlacer.cpp).
  void UpdatePlacePermission();
  static bool InstantiationAllowed(const std::vector<IPartCreationControl*>& partCreationControls);
  static void DisableInstantiationAllowedChecker(
      const std::vector<IPartCreationControl*>& partCreationControls);

  // Scaling (PartPlacerScaling.cpp).
  void SetScaleOnGhost(float xScale, float yScale, float zScale);
  void TryActivateSlider(SceneObject& planePartToScale);
  void SetSliderValues(Vec3 values);
  Vec3 SliderValues() const;
  void UpdateDataBasedOnScaleUI(ObjectToInstantiate& record);

  void PlayParticleAtPosition(Vec3 position);
  void SetPlaceInteractable(bool interactable);
  void ShowPlacementButtons(bool shown);
  SceneObject* Ghost() const;
};

}  // namespace sw
