/*
 * Runs the frame-by-frame side of placing a part: it binds the buttons, sliders and events at the
 * start, turns touches into a drag or a two-finger turn, and then decides whether the place button
 * can be pressed. All of this depends on objectToInstantiate, which is filled once a ghost is
 * ready and emptied when it is placed, reset or found destroyed. A change of touch mode shows or
 * hides the buttons and either resets the placement or picks up the object passed with it.
 */
#include "workshop/PartPlacer.h"

#include "flight/InputWrapper.h"
#include "plane/LiftPart.h"
#include "plane/PlanePart.h"
#include "plane/RudderPart.h"
#include "plane/StructuralPart.h"
#include "plane/ThrustPart.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "shared/EventAggregator.h"
#include "workshop/CreationChecks.h"
#include "workshop/CurrentTouchMode.h"
#include "workshop/HighlightColors.h"
#include "workshop/IHighlightable.h"
#include "workshop/IPartCreationControl.h"
#include "workshop/PlaneTreeHighlighter.h"
#include "workshop/UtilsInput.h"

namespace sw {

SW_REGISTER_COMPONENT(PartPlacer)

std::vector<IPartCreationControl*> ObjectToInstantiate::Controls() const {
  // Handles that no longer resolve are left out, so the result holds no null pointers and may be
  // shorter than partCreationControls.
  std::vector<IPartCreationControl*> out;
  for (const Handle<Component>& h : partCreationControls)
    if (auto* c = dynamic_cast<IPartCreationControl*>(h.Get())) out.push_back(c);
  return out;
}

void PartPlacer::Reflect(FieldVisitor& v) {
  v("placeComponentButton", placeComponentButton);
  v("cancelPlacementButton", cancelPlacementButton);
  v("ghostSpawnPosition", ghostSpawnPosition);
  v("placePartAudio", placePartAudio);
  v("spawnGhostAudio", spawnGhostAudio);
  v("placePartParticle", placePartParticle);
  v("xScaleSlider", xScaleSlider);
  v("yScaleSlider", yScaleSlider);
  v("zScaleSlider", zScaleSlider);
  v("scalerUI", scalerUI);
}

void PartPlacer::Start() {
  if (SceneObject* panel = scalerUI.Get()) panel->SetActive(false);
  // Every listener goes through Listen, so none outlives the placer.
  if (Button* b = placeComponentButton.Get()) Listen(b->onClick, [this] { PlacePart(); });
  if (Button* b = cancelPlacementButton.Get()) Listen(b->onClick, [this] { OnCancelClicked(); });
  EventAggregator& bus = EventAggregator::Instance();
  Listen(bus.ActivePlaneChangedEvent, &PartPlacer::OnActivePlaneChanged);
  Listen(bus.TouchModeChangedEvent, &PartPlacer::OnTouchModeChanged);
  for (const ObjectRef<Slider>* s : {&xScaleSlider, &yScaleSlider, &zScaleSlider})
    if (Slider* slider = s->Get()) Listen(slider->onValueChanged, [this](float) { OnSliderChanged(); });
  // The mode may have been set before the listener above was bound, so the buttons take their
  // first state from the current mode instead of waiting for a change.
  ShowPlacementButtons(CurrentTouchMode::Instance().GetCurrentTouchMode() == TouchMode::PartPlacing);
  SetPlaceInteractable(false);
}

SceneObject* PartPlacer::Ghost() const {
  if (!objectToInstantiate) return nullptr;
  SceneObject* ghost = objectToInstantiate->sceneObject.Get();
  // A handle may still resolve while its object is being destroyed; such a ghost counts as gone.
  return ghost && !ghost->IsBeingDestroyed() ? ghost : nullptr;
}

PlanePart* PartPlacer::GetCurrentGhost() const {
  return Ghost() ? objectToInstantiate->planePart.Get() : nullptr;
}

void PartPlacer::Update() {
  // A ghost whose object went away (its scene object was destroyed by others) is forgotten.
  if (objectToInstantiate && !Ghost()) objectToInstantiate.reset();
  SceneObject* ghost = Ghost();
  // Set ahead of the mode test below, so the cancel button follows the ghost in every touch mode.
  if (Button* cancel = cancelPlacementButton.Get()) cancel->interactable = ghost != nullptr;
  if (CurrentTouchMode::Instance().GetCurrentTouchMode() != TouchMode::PartPlacing) return;

  // The position of touch 0 is read only once a one-finger tap is known. A tap over the UI is left
  // to the UI, so pressing a button or moving a slider does not also grab the ghost behind it.
  const bool tap = UtilsInput::HasSingleTapped(1) &&
                   !UtilsInput::IsPositionOverUIObject(InputWrapper::GetTouch(0).position);
  if (ghost && tap) {
    if (TouchedObject(*ghost)) StartDrag();
  } else if (ghost && IsDoubleRotatingGhostPart()) {
    RotateGhostFromTwoFingerDrag();
  }
  UpdatePlacePermission();
}

void PartPlacer::UpdatePlacePermission() {
  SceneObject* ghost = Ghost();
  if (!ghost) {
    SetPlaceInteractable(false);
    return;
  }
  const std::vector<IPartCreationControl*> controls = objectToInstantiate->Controls();
  const SceneObject* activeRoot = creation_checks::PlaneBeingBuilt();
  // A ghost that is not the root of an existing plane needs the consent of its controls. With no
  // plane, or when the ghost is the root itself, only a structural part passes; a wing with no
  // plane to join ends in the last branch.
  if (activeRoot && activeRoot != ghost) {
    SetPlaceInteractable(InstantiationAllowed(controls));
  } else if (ghost->GetComponent<StructuralPart>()) {
    // The first part of a new plane, or the plane's root being moved: always placeable.
    DisableInstantiationAllowedChecker(controls);
    // The controls that would tint the ghost have just been switched off, so the placeable colour
    // is set here.
    for (IHighlightable* h : ghost->GetComponents<IHighlightable>())
      h->Highlight(HighlightColors::GhostPlaceable);
    SetPlaceInteractable(true);
  } else {
    SetPlaceInteractable(false);
  }
}

bool PartPlacer::InstantiationAllowed(const std::vector<IPartCreationControl*>& partCreationControls) {
  // One refusal is enough to forbid placing. With an empty list the loop falls through to true, so
  // a ghost without controls can be placed on an existing plane.
  for (const IPartCreationControl* c : partCreationControls)
    if (!c->InstantiationAllowed()) return false;
  return true;
}

void PartPlacer::DisableInstantiationAllowedChecker(
    const std::vector<IPartCreationControl*>& partCreationControls) {
  for (IPartCreationControl* c : partCreationControls) c->SetComponentsEnabled(false);
}

void PartPlacer::OnTouchModeChanged(TouchMode tm, SceneObject* objectToModify) {
  ShowPlacementButtons(tm == TouchMode::PartPlacing);
  if (tm != TouchMode::PartPlacing) {
    ResetPartPlacing();
    return;
  }
  // With no object to modify, the current ghost is left alone: the shop creates its ghost first
  // and sets the mode afterwards, so a reset here would throw the new ghost away.
  if (objectToModify) PickUp(*objectToModify);
}

void PartPlacer::OnActivePlaneChanged(SceneObject*, PlanePresentationData*, bool) {
  ResetPartPlacing();
}

void PartPlacer::OnCancelClicked() {
  PlaneTreeHighlighter::Instance().RemoveHighlighting();
  // No reset is called here; OnTouchModeChanged does it for any mode other than PartPlacing.
  CurrentTouchMode::Instance().SetTouchMode(TouchMode::Default, nullptr);
}

void PartPlacer::SetPlaceInteractable(bool interactable) {
  if (Button* b = placeComponentButton.Get()) b->interactable = interactable;
}

void PartPlacer::ShowPlacementButtons(bool shown) {
  for (const ObjectRef<Button>* b : {&placeComponentButton, &cancelPlacementButton})
    if (Button* button = b->Get()) button->Object().SetActive(shown);
}

void PartPlacer::PlayParticleAtPosition(Vec3 position) {
  ParticleSystem* particles = placePartParticle.Get();
  if (!particles) return;
  particles->GetTransform().SetPosition(position);
  particles->Play();
}

void PartPlacer::SetEnabledForAllPartsInTree(SceneObject& root, bool enabled) {
  // The objects stay active and only components that cast to one of these kinds are switched, so a
  // part held as a ghost does not vanish from the scene while it is out of the plane.
  root.VisitSubtree([enabled](SceneObject& o) {
    for (const auto& c : o.Components()) {
      Component* part = c.get();
      if (dynamic_cast<PlanePart*>(part) || dynamic_cast<LiftPart*>(part) ||
          dynamic_cast<ThrustPart*>(part) || dynamic_cast<RudderPart*>(part) ||
          dynamic_cast<StructuralPart*>(part))
        part->SetEnabled(enabled);
    }
    return true;
  });
}

}  // namespace sw
