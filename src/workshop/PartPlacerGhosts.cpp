// The placer's ghost life cycle: new ghosts from shop records, picking up a placed part, placing,
// and putting everything back.
#include <optional>
#include <type_traits>

#include "flight/ActivePlaneManager.h"
#include "plane/LiftPart.h"
#include "plane/PartId.h"
#include "plane/PlanePart.h"
#include "plane/RudderPart.h"
#include "plane/StructuralPart.h"
#include "plane/ThrustPart.h"
#include "plane/UtilsPersistence.h"
#include "plane/UtilsPlaneParts.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "shared/ConfirmationDialog.h"
#include "shared/EventAggregator.h"
#include "shared/TextureFile.h"
#include "workshop/CreationChecks.h"
#include "workshop/CurrentTouchMode.h"
#include "workshop/IPartCreationControl.h"
#include "workshop/PartPlacer.h"
#include "workshop/PlaneTreeHighlighter.h"
#include "workshop/UtilsInput.h"

namespace sw {

namespace cc = creation_checks;

namespace {

void Play(const ObjectRef<AudioSource>& audio) {
  if (AudioSource* a = audio.Get()) a->Play();
}

}  // namespace

// ---- new ghosts ----

template <class Kind>
SceneObject* PartPlacer::CreateKindGhost(decltype(Kind::data) kindData, const PlanePartData& planePartData) {
  ResetPartPlacing();
  // A structural part can start a plane itself, so only the other kinds lead to the message.
  if constexpr (!std::is_same_v<Kind, StructuralPart>) ShowStartWithStructMessage();
  // A copy, because CreateInstantiationGhost writes the new PartID into the record it is given;
  // the caller's record stays unchanged.
  PlanePartData data = planePartData;
  SceneObject* ghost = CreateInstantiationGhost(data);
  // The general record and the kind record must name the same part, so the id drawn for the ghost
  // replaces whatever the shop record held.
  kindData.PartID = data.PartID;
  auto* kind = ghost->AddComponent<Kind>();
  kind->SetData(std::move(kindData));
  // Stays off until PlacePart enables the whole subtree.
  kind->SetEnabled(false);
  SetInstantiationGhost(*ghost);
  return ghost;
}

SceneObject* PartPlacer::CreateStructuralInstantiationGhost(const PlanePartData& planePartData) {
  return CreateKindGhost<StructuralPart>(StructuralPartData{}, planePartData);
}

template <class KindData>
SceneObject* PartPlacer::CreateInstantiationGhost(const KindData& kindData,
                                                  const PlanePartData& planePartData) {
  using Kind = std::conditional_t<
      std::is_same_v<KindData, LiftPartData>, LiftPart,
      std::conditional_t<std::is_same_v<KindData, RudderPartData>, RudderPart, ThrustPart>>;
  // ThrustPart is the fallback of the selection above, so without this check an unrelated record
  // type would be taken for a thruster and fail further in with a less clear error.
  static_assert(std::is_same_v<decltype(Kind::data), KindData>,
                "a ghost's kind record is a LiftPartData, a RudderPartData or a ThrustPartData");
  return CreateKindGhost<Kind>(kindData, planePartData);
}

// The template's body is visible only in this source file, so callers elsewhere link against these
// three instantiations. A new kind of part needs its own line here as well as a case in the
// selection above.
template SceneObject* PartPlacer::CreateInstantiationGhost(const LiftPartData&, const PlanePartData&);
template SceneObject* PartPlacer::CreateInstantiationGhost(const RudderPartData&, const PlanePartData&);
template SceneObject* PartPlacer::CreateInstantiationGhost(const ThrustPartData&, const PlanePartData&);

SceneObject* PartPlacer::CreateInstantiationGhost(PlanePartData& planePartData) {
  Play(spawnGhostAudio);
  ResetPartPlacing();
  planePartData.PartID = NewPartID();
  // Everything that can fail is read before the ghost exists, so a missing texture or template
  // leaves nothing half built in the scene.
  std::optional<TexturePixels> paint;
  // Without a texture name, paint stays unset and ShowPaint is skipped further down.
  if (!planePartData.PartPresentationData.TextureName.empty())
    paint = UtilsPersistence::LoadTexture(planePartData);
  const SceneObject& prototype =
      UtilsPersistence::LoadPlanePartTemplate(planePartData.TemplateName, planePartData.AssetBundleName);

  SceneObject* ghost = Engine::Get().ActiveScene().Instantiate(prototype);
  if (paint) UtilsPlaneParts::ShowPaint(*ghost, *paint, planePartData.PartPresentationData.TextureName);
  PlanePart* part = ghost->GetComponent<PlanePart>();
  // A template may come without a PlanePart; one is added then, since the record has to be stored
  // on the ghost and GetCurrentGhost hands this component out.
  if (!part) part = ghost->AddComponent<PlanePart>();
  part->SetEnabled(false);
  part->SetData(planePartData);
  // The starting scale is read from the new object itself, so a template that is not at unit scale
  // is still brought to the record's LocalScale.
  UtilsPlaneParts::ApplyScaling(*ghost, UtilsPlaneParts::GetCurrentPlanePartScale(*ghost),
                                planePartData.LocalScale);
  // Only a ghost that is to join an existing plane moves to the spawn point; without a plane it
  // stays where Instantiate put it.
  if (cc::PlaneBeingBuilt()) {
    if (const RectTransform* spawn = ghostSpawnPosition.Get())
      ghost->GetTransform().SetPosition(
          UtilsInput::GetScreenWorldPositionAtZzeroPlane(spawn->ScreenRect().Center()));
  }
  return ghost;
}

void PartPlacer::SetInstantiationGhost(SceneObject& ghost) {
  ObjectToInstantiate record;
  record.sceneObject = Handle<SceneObject>(&ghost);
  record.planePart = Handle<PlanePart>(ghost.GetComponent<PlanePart>());
  // The handles hold Components, while the search returns interface pointers, hence the cast;
  // Controls() casts back when the list is used.
  for (IPartCreationControl* c : ghost.GetComponentsInChildren<IPartCreationControl>(true))
    if (auto* component = dynamic_cast<Component*>(c)) record.partCreationControls.emplace_back(component);
  TryActivateSlider(ghost);
  // A fresh ghost's controls run from now on, with their volumes on and the plane tinted.
  for (IPartCreationControl* c : record.Controls()) c->SetComponentsEnabled(true);
  // Recorded last, so Ghost() returns nullptr until the sliders and controls have been set up.
  objectToInstantiate = std::move(record);
}

void PartPlacer::ShowStartWithStructMessage() {
  if (cc::PlaneBeingBuilt()) return;
  if (ConfirmationDialog* dialog = ConfirmationDialog::Instance())
    dialog->ShowDialog(kNoStructMessage, [] {});
}

// ---- moving a placed part ----

void PartPlacer::PickUp(SceneObject& part) {
  PlanePart* planePart = part.GetComponent<PlanePart>();
  // Tested before the reset below, so a request for an unsuitable object leaves the current ghost
  // as it is.
  if (!planePart || part.IsBeingDestroyed()) {
    Log::Warning("PartPlacer: '" + part.Name() + "' is not a plane part; there is nothing to move");
    return;
  }
  // This has to come before the state is read. If the part is already the ghost, the reset first
  // hangs it back on its old parent, and that place is what gets saved; read earlier, the state
  // would describe the detached part.
  ResetPartPlacing();
  Play(spawnGhostAudio);

  Transform& t = part.GetTransform();
  OriginalState state;
  // A part without a parent, such as the plane's root, saves an empty handle. Parent and local
  // pose are read before the detaching below, which changes them.
  state.parent = Handle<SceneObject>(t.Parent() ? &t.Parent()->Object() : nullptr);
  state.localPosition = Vec2(t.LocalPosition());
  state.zLocalRotation = t.LocalEulerAngles().z;
  state.LocalScale = planePart->data.LocalScale;

  t.SetParent(nullptr, true);  // its attached parts come with it
  TryActivateSlider(part);
  SetEnabledForAllPartsInTree(part, false);

  ObjectToInstantiate record;
  record.sceneObject = Handle<SceneObject>(&part);
  record.planePart = Handle<PlanePart>(planePart);
  for (IPartCreationControl* c : part.GetComponentsInChildren<IPartCreationControl>(true))
    if (auto* component = dynamic_cast<Component*>(c)) record.partCreationControls.emplace_back(component);
  for (IPartCreationControl* c : record.Controls()) c->SetComponentsEnabled(true);
  // The presence of this state marks the ghost as a moved part: PlacePart then does not announce
  // it as added, and ResetPartPlacing puts it back instead of destroying it.
  record.modifiedObjectOriginalState = state;
  objectToInstantiate = std::move(record);
}

// ---- placing ----

void PartPlacer::PlacePart() {
  SceneObject* ghost = Ghost();
  if (!ghost) return;
  if (SceneObject* panel = scalerUI.Get()) panel->SetActive(false);
  UpdateDataBasedOnScaleUI(*objectToInstantiate);
  // The record moves to a local and the member is emptied before the mode change and the events
  // below. Their listeners in this class call ResetPartPlacing, which would otherwise destroy the
  // part just placed or return a moved one to its old place; with the member empty it stops early.
  ObjectToInstantiate record = std::move(*objectToInstantiate);
  objectToInstantiate.reset();
  StopRoutine("DragInstantiationGhost");
  const std::vector<IPartCreationControl*> controls = record.Controls();

  // The parent: what the first control found, when that is a part of the plane being built. The
  // plane's root, and the first part of a new plane, hang from nothing.
  SceneObject* activeRoot = cc::PlaneBeingBuilt();
  const bool isActiveRoot = activeRoot == ghost;
  SceneObject* parent = nullptr;
  if (activeRoot && !isActiveRoot && !controls.empty()) parent = controls.front()->AllowedOverlappingParent();
  // A check box may also touch a part that is carried along with the ghost. When a body is moved
  // with its wing, taking the wing as parent would hang the body from its own child, so a parent
  // inside the ghost's subtree is refused.
  if (parent && (!cc::IsPartOfPlaneBeingBuilt(*parent) || cc::IsInSubtree(*parent, *ghost))) {
    Log::Warning("PartPlacer: '" + ghost->Name() + "' was to hang from '" + parent->Name() +
                 "', which is not a part of the plane; it is placed on its own");
    parent = nullptr;
  }
  ghost->GetTransform().SetParent(parent ? &parent->GetTransform() : nullptr, true);

  DisableInstantiationAllowedChecker(controls);
  SetEnabledForAllPartsInTree(*ghost, true);
  CurrentTouchMode::Instance().SetTouchMode(TouchMode::Default, nullptr);
  // The plane is looked up again after the mode change. When there is none, the structural ghost
  // becomes its root before PartAddedEvent goes out.
  if (ghost->GetComponent<StructuralPart>() && !cc::PlaneBeingBuilt())
    ActivePlaneManager::Instance().SetActivePlane(ghost);

  EventAggregator& bus = EventAggregator::Instance();
  if (!record.modifiedObjectOriginalState) {
    bus.PartAddedEvent.Invoke(ghost);
  } else if (!isActiveRoot) {
    bus.PartModifiedEvent.Invoke(ghost);
  }
  PlaneTreeHighlighter::Instance().RemoveHighlighting();
  Play(placePartAudio);
  PlayParticleAtPosition(ghost->GetTransform().Position());
}

// ---- putting back ----

void PartPlacer::ResetPartPlacing() {
  // The panel and the place button are dealt with ahead of the early return, so they are switched
  // off even when nothing is being placed.
  if (SceneObject* panel = scalerUI.Get()) panel->SetActive(false);
  SetPlaceInteractable(false);
  if (!objectToInstantiate) return;
  ObjectToInstantiate record = std::move(*objectToInstantiate);
  // Emptied before the undoing starts, so a repeated or nested call returns at the test above and
  // nothing is put back or destroyed twice.
  objectToInstantiate.reset();
  StopRoutine("DragInstantiationGhost");
  SceneObject* ghost = record.sceneObject.Get();
  if (!ghost || ghost->IsBeingDestroyed()) return;

  DisableInstantiationAllowedChecker(record.Controls());
  if (const std::optional<OriginalState>& original = record.modifiedObjectOriginalState) {
    Transform& t = ghost->GetTransform();
    SceneObject* parent = original->parent.Get();
    // Index 0 stands for a part that hung from nothing, which is no cause for a warning. Any other
    // index that no longer resolves means the parent has gone since the part was picked up.
    if (!parent && original->parent.Id().index != 0)
      Log::Warning("PartPlacer: the part '" + ghost->Name() +
                   "' hung from was destroyed; it is put back on its own");
    // The parent is set first, because the saved position and rotation are relative to it.
    t.SetParent(parent ? &parent->GetTransform() : nullptr, false);
    // Only x and y were saved, so the local z is written as 0.
    t.SetLocalPosition(Vec3(original->localPosition, 0));
    t.SetLocalRotation(PartLocalRotation(original->zLocalRotation));
    // From the scale the mesh really has now, whatever the sliders were moved to.
    UtilsPlaneParts::ApplyScaling(*ghost, UtilsPlaneParts::GetCurrentPlanePartScale(*ghost),
                                  original->LocalScale);
    SetEnabledForAllPartsInTree(*ghost, true);
  } else {
    // A new ghost was never part of the plane, so there is no earlier state to return to.
    Engine::Get().ActiveScene().Destroy(ghost);
  }
  // No ghost, no placement tints.
  if (PlaneTreeHighlighter* highlighter = PlaneTreeHighlighter::Existing()) highlighter->RemoveHighlighting();
}

}  // namespace sw
