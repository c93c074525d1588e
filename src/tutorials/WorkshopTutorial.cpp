/*
 * Leads the player through the workshop in a fixed chain of steps, from placing a first part to
 * buying the plane and choosing a level. Start fills the button table and schedules the first
 * step; after that each step hands over to the next through a one-shot listener, a delayed call or
 * a routine that measures camera or finger movement once a frame. The steps that pick a body part
 * run twice, with the follow-up step passed in as a function, and one tap routine serves both
 * modifying and selling. Objects that must outlast a step are kept as handles and checked again
 * when used, because the player may sell or destroy them in between.
 */
#include "tutorials/WorkshopTutorial.h"

#include <algorithm>
#include <cmath>

#include "economy/PlaneTreeCostTracker.h"
#include "flight/ActivePlaneManager.h"
#include "plane/PlanePart.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "progress/PlayerDataPersistence.h"
#include "shared/EventAggregator.h"
#include "shared/GuiHider.h"
#include "workshop/CurrentTouchMode.h"
#include "workshop/PlaneTreeHighlighter.h"
#include "workshop/ToggleLogicBasedOnTouchMode.h"
#include "workshop/UtilsInput.h"

namespace sw {

SW_REGISTER_COMPONENT(WorkshopTutorial)

namespace {

constexpr float kWaitBeforeConfirmBody = 5;  // seconds to read how to move the part
constexpr float kWaitBeforeConfirmWing = 1.5f;
// Runs as a timer beside the zoom routine, so it can still be pending when the camera steps are
// already done; PlaceWingPart1 cancels it for that reason.
constexpr float kHideAfterZoomText = 1;
constexpr float kWaitAfterRepair = 4;
constexpr int kDamageRounds = 5;
// Upper end of one hit, with 1 as the lower end: over five rounds a part that stays on the plane
// takes between 5 and 90 points in total.
constexpr int kMostDamage = 18;
// Seconds after each hit, not after each round: four parts over five rounds make 20 hits and so
// about 2 seconds before the repair button appears.
constexpr float kPauseAfterDamage = 0.1f;

constexpr const char* kPlaceBodyText =
    "This is the workshop area. Here you will design and build planes out of the available parts you have "
    "unlocked. Your parts are located under categorized tabs to the left. Try pressing the Body tab.";
constexpr const char* kSecondBodyText =
    "Lets create a part to test out some other features.\nClick on the body tab again.";

// Every part of the plane under `root`, by handle.
std::vector<Handle<PlanePart>> PlanePartsUnder(SceneObject* root) {
  // Handles instead of pointers, because the damage routine holds this list over many frames and a
  // part may be destroyed in that time. A null root gives an empty list.
  std::vector<Handle<PlanePart>> parts;
  if (!root) return parts;
  for (PlanePart* p : root->GetComponentsInChildren<PlanePart>(true)) parts.push_back(Handle<PlanePart>(p));
  return parts;
}

}  // namespace

void WorkshopTutorial::Reflect(FieldVisitor& v) {
  TutorialSteps::Reflect(v);
  v("structuralButtonsContainer", structuralButtonsContainer);
  v("liftButtonsContainer", liftButtonsContainer);
  v("structuralToKeep", structuralToKeep);
  v("liftToKeep", liftToKeep);
  v("structuralToModify", structuralToModify);
  v("coversRepairButton", coversRepairButton);
}

void WorkshopTutorial::Start() {
  depthFactor = 1;
  FillButtonTable();
  // An AudioSource on the tutorial's own object takes precedence over the one set in the scene;
  // without one the scene's choice stays.
  if (auto* own = Object().GetComponent<AudioSource>()) stepCompleteAudio.Set(own);
  Invoke("StartTutorial", 0, [this] { StartTutorial(); });
}

// ---------------- the shop ----------------

std::string WorkshopTutorial::CaptionOf(const SceneObject& button) {
  // The filter should compare what the player reads on the button, so the text of the child called
  // "Name" comes first. The object's own name stands in when that child or its Text is missing.
  if (Transform* name = button.GetTransform().Find("Name"))
    if (auto* text = name->Object().GetComponent<Text>()) return text->text;
  return button.Name();
}

// Trims both shop lists to the parts the tutorial uses and records the two body buttons that later
// steps show one at a time. It must run before the first step, which receives one of those
// handles. A null container is skipped and leaves its list untouched.
void WorkshopTutorial::RemoveUnusedButtons(SceneObject* structuralContainer, SceneObject* liftContainer) {
  // Substring match, so "Tube" would accept "Long Tube". The empty check matters: find("")
  // succeeds at position 0, so an unset fragment would otherwise match every caption and nothing
  // would be removed.
  auto contains = [](const std::string& caption, const std::string& part) {
    return !part.empty() && caption.find(part) != std::string::npos;
  };
  Scene* scene = GetScene();
  if (structuralContainer) {
    for (Button* b : ButtonsBelow(structuralContainer)) {
      SceneObject& o = b->Object();
      const std::string caption = CaptionOf(o);
      const bool keep = contains(caption, structuralToKeep);
      const bool modify = contains(caption, structuralToModify);
      // The first match wins; later matches stay in the list but are not recorded. One button may
      // match both fragments, in which case both handles refer to the same object.
      if (keep && !structuralToKeepButton_.Get()) structuralToKeepButton_ = o.GetHandle();
      if (modify && !structuralToModifyButton_.Get()) structuralToModifyButton_ = o.GetHandle();
      if (!keep && !modify && scene) {
        o.SetActive(false);  // gone from the list at once; destroyed at the end of the frame
        scene->Destroy(&o);
      }
    }
  }
  if (liftContainer) {
    for (Button* b : ButtonsBelow(liftContainer)) {
      SceneObject& o = b->Object();
      // Unlike the body list there is only one fragment here, so an empty or unmatched liftToKeep
      // clears the whole wing list.
      if (!contains(CaptionOf(o), liftToKeep) && scene) {
        o.SetActive(false);
        scene->Destroy(&o);
      }
    }
  }
}

// ---------------- steps 1 to 5: the first body part ----------------

void WorkshopTutorial::StartTutorial() {
  Scene* scene = GetScene();
  RemoveUnusedButtons(scene ? scene->Find(structuralButtonsContainer, true) : nullptr,
                      scene ? scene->Find(liftButtonsContainer, true) : nullptr);
  // The handle is read only after RemoveUnusedButtons has set it. If no caption matched it is
  // null, and the steps cope with that by leaving out the button.
  PlaceStructPartStep1([this] { PlaceStructPartStep3(); }, structuralToKeepButton_.Get(), kPlaceBodyText);
}

// Shared opening for both body parts. placementStep is carried through to step 2 and runs once a
// part is picked: PlaceStructPartStep3 on the first pass, ScaleStructStep on the second.
void WorkshopTutorial::PlaceStructPartStep1(std::function<void()> placementStep,
                                            SceneObject* structButtonToActivate, std::string instruction) {
  BeginStep("PlaceStructPartStep1", instruction);
  // Hiding everything comes first; in the reverse order the tab shown on the next line would
  // vanish again. The other steps that use this pair rely on the same order.
  DisableAllButtons();
  ShowButton(ButtonType::StructuralTab, true);
  HighlightUIPoint(ButtonObject(ButtonType::StructuralTab));
  // The press may come much later, so the listener keeps a handle and resolves it only when it
  // fires.
  Handle<SceneObject> button =
      structButtonToActivate ? structButtonToActivate->GetHandle() : Handle<SceneObject>{};
  OnPressOnce(ButtonType::StructuralTab, [this, placementStep = std::move(placementStep), button] {
    SelectTab(ButtonType::StructuralTab);
    PlaceStructPartStep2(placementStep, button.Get());
  });
}

void WorkshopTutorial::PlaceStructPartStep2(std::function<void()> nextStep,
                                            SceneObject* structuralButtonToActivate) {
  BeginStep("PlaceStructPartStep2", "Select a part to place it in the workshop area.");
  StopHighlighting();
  // Both recorded buttons are hidden before the wanted one is shown. The order also covers the
  // case where both handles refer to the same object, which must end up visible.
  if (SceneObject* keep = structuralToKeepButton_.Get()) keep->SetActive(false);
  if (SceneObject* modify = structuralToModifyButton_.Get()) modify->SetActive(false);
  if (structuralButtonToActivate) structuralButtonToActivate->SetActive(true);
  // The list is reached through the button's parent, so a null button leaves no list, nothing to
  // highlight and no buttons to listen to.
  SceneObject* list = structuralButtonToActivate ? structuralButtonToActivate->Parent() : nullptr;
  const std::vector<Button*> buttons = ButtonsBelow(list);
  if (!buttons.empty()) HighlightUIPoint(&buttons.front()->Object());
  OnAnyClickOnce(buttons, [this, nextStep = std::move(nextStep)] {
    ShowButton(ButtonType::PartScalingPanel, false);
    // The listener from step 1 removed itself before step 2 began, so this simulated press does
    // not start step 2 again.
    if (auto* tab = ButtonComponent<Selectable>(ButtonType::StructuralTab)) {
      tab->OnPointerDown(PointerEvent{});  // the tab reacts as if pressed
      tab->OnPointerUp(PointerEvent{});
    }
    nextStep();
  });
}

void WorkshopTutorial::PlaceStructPartStep3() {
  BeginStep("PlaceStructPartStep3",
            "Move the part by dragging it with your finger. Try to build the semi transparent plane.\n Press "
            "the green "
            "check icon to confirm your placement.");
  // Confirm stays hidden while the player reads and tries dragging. The listener for the placed
  // part is also added only after the delay, so the step cannot complete before then.
  ShowButton(ButtonType::ConfirmButton, false);
  Invoke("ActivatePlaceStructPartStep3", kWaitBeforeConfirmBody, [this] { ActivatePlaceStructPartStep3(); });
}

void WorkshopTutorial::ActivatePlaceStructPartStep3() {
  BeginStep("ActivatePlaceStructPartStep3");
  DisableAllButtons();
  ShowButton(ButtonType::ConfirmButton, true);
  HighlightUIPoint(ButtonObject(ButtonType::ConfirmButton));
  // The listener takes no interest in which part was added; the first PartAddedEvent from here on
  // ends the step.
  ListenOnce(EventAggregator::Instance().PartAddedEvent, [this] {
    StopHighlighting();
    CameraMoveStep1();
  });
}

// ---------------- steps 6 and 7: the camera ----------------

void WorkshopTutorial::CameraMoveStep1() {
  BeginStep("CameraMoveStep1", "Use pinch zoom to zoom in or out in the workshop area.");
  Invoke("HideAfterZoomText", kHideAfterZoomText, [this] { DisableAllButtons(); });
  StartRoutine("CameraZoomStep", CameraZoomStep());
}

// Adds up the absolute change in the camera's z from frame to frame, so zooming in and out both
// count: from -10 to -12 and back to -10 makes 4. The step ends when the sum reaches kZoomToLearn.
Routine WorkshopTutorial::CameraZoomStep() {
  float sum = 0;
  Camera* camera = MainCamera();
  float last = camera ? camera->GetTransform().Position().z : 0;
  while (sum < kZoomToLearn) {
    co_await NextFrame();
    // Fetched again after every wait, since the camera may have changed or gone while the routine
    // slept. Without one the loop simply waits for the next frame, and last keeps its value.
    camera = MainCamera();
    if (!camera) continue;
    const float z = camera->GetTransform().Position().z;
    sum += std::fabs(z - last);
    last = z;
  }
  CameraMoveStep2();
}

void WorkshopTutorial::CameraMoveStep2() {
  BeginStep("CameraMoveStep2", "Use one finger to move the camera.");
  StartRoutine("CameraPanStep", CameraPanStep());
}

// Works like the zoom routine but measures the length of the path in x and y, so a pure zoom along
// z adds nothing.
Routine WorkshopTutorial::CameraPanStep() {
  float sum = 0;
  Camera* camera = MainCamera();
  Vec3 last = camera ? camera->GetTransform().Position() : Vec3(0);
  while (sum < kPanToLearn) {
    co_await NextFrame();
    camera = MainCamera();
    if (!camera) continue;
    const Vec3 p = camera->GetTransform().Position();
    // Distance covered, not distance from the start: a move of (3, 4) adds 5, and moving straight
    // back adds another 5.
    sum += glm::length(Vec2(p.x - last.x, p.y - last.y));
    last = p;
  }
  PlaceWingPart1();
}

// ---------------- steps 8 to 11: the wing ----------------

void WorkshopTutorial::PlaceWingPart1() {
  BeginStep("PlaceWingPart1", "Lets try placing a wing. Press the wings tab in the Part menu.");
  CancelInvoke("HideAfterZoomText");  // a quick zoom and pan must not hide the tab shown here
  ShowButton(ButtonType::LiftTab, true);
  HighlightUIPoint(ButtonObject(ButtonType::LiftTab));
  OnPressOnce(ButtonType::LiftTab, [this] {
    SelectTab(ButtonType::LiftTab);
    PlaceWingPartStep2();
  });
}

void WorkshopTutorial::PlaceWingPartStep2() {
  BeginStep("PlaceWingPartStep2", "Select a wing to place it in the workshop area.");
  Scene* scene = GetScene();
  // The list was trimmed at the start and the unwanted buttons have long been destroyed, so what
  // is found below it is the wing choice that was kept.
  SceneObject* list = scene ? scene->Find(liftButtonsContainer, true) : nullptr;
  const std::vector<Button*> buttons = ButtonsBelow(list);
  if (!buttons.empty()) HighlightUIPoint(&buttons.front()->Object());
  OnAnyClickOnce(buttons, [this] {
    ShowButton(ButtonType::PartScalingPanel, false);
    // The same replayed press as for the body tab; the wing tab's own listener is already gone, so
    // this step is not entered twice.
    if (auto* tab = ButtonComponent<Selectable>(ButtonType::LiftTab)) {
      tab->OnPointerDown(PointerEvent{});
      tab->OnPointerUp(PointerEvent{});
    }
    PlaceWingPartStep3();
  });
}

void WorkshopTutorial::PlaceWingPartStep3() {
  BeginStep("PlaceWingPartStep3",
            "Align the wing with the transparent guide. When the wing is lit green it can be attached to the "
            "rest of "
            "the plane.\n\nThe position of the wing will affect the planes flight properties.");
  ShowButton(ButtonType::ConfirmButton, false);
  Invoke("ActivatePlaceWingPartStep3", kWaitBeforeConfirmWing, [this] { ActivatePlaceWingPartStep3(); });
}

void WorkshopTutorial::ActivatePlaceWingPartStep3() {
  BeginStep("ActivatePlaceWingPartStep3");
  DisableAllButtons();
  ShowButton(ButtonType::ConfirmButton, true);
  HighlightUIPoint(ButtonObject(ButtonType::ConfirmButton));
  ListenOnce(EventAggregator::Instance().PartAddedEvent, [this] {
    StopHighlighting();
    // Second pass through the body steps, this time with the button of the part to be scaled and
    // with ScaleStructStep as the follow-up.
    PlaceStructPartStep1([this] { ScaleStructStep(); }, structuralToModifyButton_.Get(), kSecondBodyText);
  });
}

// ---------------- steps 12 to 14: scale, turn and place the second part ----------------

void WorkshopTutorial::ScaleStructStep() {
  // Waits until the sliders have been used enough, whichever of them the player moves. Confirm is
  // hidden meanwhile, so the part is not placed before the scaling and turning lessons are done.
  BeginStep("ScaleStructStep",
            "When placing a new part you can adjust dimensions with the scale sliders. Try it out! Part "
            "proportions "
            "will affect flight properties, weight and durability.");
  ShowButton(ButtonType::ConfirmButton, false);
  ShowButton(ButtonType::PartScalingPanel, true);
  HighlightUIPoint(ButtonObject(ButtonType::PartScalingPanel));
  scaleSum_ = 0;
  SceneObject* panel = ButtonObject(ButtonType::PartScalingPanel);
  std::vector<Slider*> sliders =
      panel ? panel->GetComponentsInChildren<Slider>(true) : std::vector<Slider*>{};
  // The group is created empty to obtain its id first: every slider's callback captures that id,
  // so whichever one reaches the goal removes the listeners of all of them. The subscriptions are
  // handed over at the end of the function.
  const std::uint64_t id = AddListenerGroup({});
  std::vector<Subscription> subs;
  for (Slider* s : sliders)
    subs.push_back(s->onValueChanged.Subscribe(
        [this, id](float value) {
          // A change that still arrives after the tutorial has moved on must not add to the sum or
          // start the rotation step a second time.
          if (CurrentStep() != "ScaleStructStep") return;
          // Sums the reported values themselves, not the differences between them: three reports
          // of 0.5 add 1.5. The sum is shared by all sliders.
          scaleSum_ += std::fabs(value);
          if (scaleSum_ < kScaleSumToLearn) return;
          RemoveListener(id);
          ShowButton(ButtonType::PartScalingPanel, false);
          StopHighlighting();
          RotateStructStep();
        },
        this));
  ReplaceListenerGroup(id, std::move(subs));
}

void WorkshopTutorial::RotateStructStep() {
  BeginStep("RotateStructStep",
            "To rotate a part, press the part with two fingers and turn in a circular motion.");
  DisableAllButtons();
  StartRoutine("RotationRoutine", RotationRoutine());
}

// True only while two fingers drag and both lie over a part that is not yet attached. Each finger
// gets its own sphere cast from the camera through its touch point, and one finger off such a part
// is enough for false.
bool WorkshopTutorial::IsDoubleTouchingGhostPart() const {
  if (!UtilsInput::IsDragging(2)) return false;
  const Camera* camera = Camera::Main();
  if (!camera) return false;
  const Vec3 origin = camera->GetTransform().Position();
  const SceneObject* plane = ActivePlaneManager::Instance().GetActivePlane().root;
  for (int touch = 0; touch < 2; ++touch) {
    const Vec3 direction = UtilsInput::GetTouchWorldPosition(touch) - origin;
    bool overLoosePart = false;
    // Goes through all hits instead of only the first, so a loose part still counts when something
    // else is hit along the same line.
    for (const RaycastHit& hit : Physics::SphereCastAll(origin, kTurnCastRadius, direction, kCastDistance)) {
      const SceneObject* o = hit.Object();
      // The collider may sit on a child object, so the part is looked for upwards from what was
      // hit.
      const PlanePart* part = o ? o->GetComponentInParent<PlanePart>() : nullptr;
      // Its own root and not the plane's body: not yet attached to a plane.
      if (part && &part->GetTransform().Root() == &part->GetTransform() && &part->Object() != plane) {
        overLoosePart = true;
        break;
      }
    }
    if (!overLoosePart) return false;
  }
  return true;
}

// Adds up the size of the turn regardless of direction, so 20 one way and 20 back make 40. Only
// frames with both fingers on a loose part contribute; lifting a finger pauses the sum without
// resetting it.
Routine WorkshopTutorial::RotationRoutine() {
  turnSum_ = 0;
  while (turnSum_ < kTurnToLearn) {
    co_await NextFrame();
    if (IsDoubleTouchingGhostPart()) turnSum_ += std::fabs(UtilsInput::GetDeltaAngleFromFingerRotation(2));
  }
  RotateStructPlacementStep();
}

void WorkshopTutorial::RotateStructPlacementStep() {
  BeginStep("RotateStructPlacementStep", "Place your new part.");
  DisableAllButtons();
  ShowButton(ButtonType::ConfirmButton, true);
  HighlightUIPoint(ButtonObject(ButtonType::ConfirmButton));
  // ListenUntil is used because the next step needs the part itself. An event without a part
  // returns false and keeps the listener waiting.
  ListenUntil<SceneObject*>(EventAggregator::Instance().PartAddedEvent, [this](SceneObject* part) {
    if (!part) return false;
    StopHighlighting();
    SelectPartStepForTransform(part);
    return true;
  });
}

// ---------------- steps 15 and 16: modify ----------------

template <class... Args>
void WorkshopTutorial::DisableCollidersUntil(SceneObject* object, Event<Args...>& release) {
  // Switches off the object's enabled colliders and restores exactly those at the next release
  // event, whatever its arguments. Colliders that were already off are not recorded and so stay
  // off. A null object does nothing.
  if (!object) return;
  std::vector<Handle<Collider>> disabled;
  for (Collider* c : object->GetComponents<Collider>())
    if (c->Enabled()) {
      c->SetEnabled(false);
      disabled.push_back(Handle<Collider>(c));
    }
  // With nothing switched off there is nothing to restore, so no listener is left waiting.
  if (disabled.empty()) return;
  ListenUntil<Args...>(release, [disabled](Args...) {
    for (const Handle<Collider>& h : disabled)
      if (Collider* c = h.Get()) c->SetEnabled(true);
    return true;
  });
}

void WorkshopTutorial::SelectPartStepForTransform(SceneObject* addedPart) {
  BeginStep("SelectPartStepForTransform", "Modify your part by tapping on it.");
  DisableAllButtons();
  newPart_ = addedPart ? addedPart->GetHandle() : Handle<SceneObject>{};
  HighlightPoint(addedPart);
  // The body it hangs on would take the tap otherwise.
  if (addedPart)
    DisableCollidersUntil(&addedPart->GetTransform().Root().Object(),
                          EventAggregator::Instance().TouchModeChangedEvent);
  StartRoutine("SelectPartRoutine", SelectPartRoutine(false));
}

// Returns the part under a finished single tap, or null. Taps over the interface are rejected
// first, so pressing a button does not also select a part behind it.
SceneObject* WorkshopTutorial::PartUnderTap() const {
  if (!UtilsInput::HasSingleTapped(1)) return nullptr;
  const Vec2 position = Input::Get().GetTouch(0).position;
  if (UtilsInput::IsPositionOverUIObject(position)) return nullptr;
  const Camera* camera = Camera::Main();
  if (!camera) return nullptr;
  const Vec3 origin = camera->GetTransform().Position();
  const Vec3 direction = UtilsInput::GetTouchWorldPosition(0) - origin;
  for (const RaycastHit& hit : Physics::SphereCastAll(origin, kTapCastRadius, direction, kCastDistance)) {
    SceneObject* o = hit.Object();
    // Hits that belong to no part are passed over, and the first one that leads up to a PlanePart
    // decides.
    if (PlanePart* part = o ? o->GetComponentInParent<PlanePart>() : nullptr) return &part->Object();
  }
  return nullptr;
}

// Shared by the modify and the sell lessons; forSale picks the text, the button and the event that
// follow. A tap on any plane part ends the wait, not just on the highlighted one.
Routine WorkshopTutorial::SelectPartRoutine(bool forSale) {
  // Not the tap that ended the step before.
  co_await NextFrame();
  while (!PartUnderTap()) co_await NextFrame();
  if (!forSale) {
    BeginStep(
        "SelectPartStepForTransform2",
        "There are four ways to modify a part:\n\nTransform and scale, Paint, Bind and Sell it\n\nClick the "
        "Transform tool");
    DisableAllButtons();
    ShowButton(ButtonType::ModifyPartButton, true);
    HighlightUIPoint(ButtonObject(ButtonType::ModifyPartButton));
    ListenUntil<TouchMode, SceneObject*>(EventAggregator::Instance().TouchModeChangedEvent,
                                         [this](TouchMode mode, SceneObject*) {
                                           // Other mode changes can happen before the Transform
                                           // tool is pressed; returning false keeps the listener
                                           // until part placing begins.
                                           if (mode != TouchMode::PartPlacing) return false;
                                           StopHighlighting();
                                           PlaceModifiedPartStep();
                                           return true;
                                         });
  } else {
    BeginStep(
        "SelectPartForSell2",
        "Click the Sell button.\nThe part will be sold along with all its attached components.\nTo sell a "
        "whole plane you select the plane body and use the Sell button.");
    DisableAllButtons();
    ShowButton(ButtonType::SellPartButton, true);
    HighlightUIPoint(ButtonObject(ButtonType::SellPartButton));
    ListenUntil<SceneObject*>(EventAggregator::Instance().PartSoldEvent, [this](SceneObject* sold) {
      StopHighlighting();
      RepairPartStep1(sold);
      return true;
    });
  }
}

void WorkshopTutorial::PlaceModifiedPartStep() {
  BeginStep(
      "PlaceModifiedPartStep",
      "You can now replace the part on the plane.\nIf a part has no other components attached, you can also "
      "change the scale.\nPress the green confirm button when finished.");
  DisableAllButtons();
  ShowButton(ButtonType::PartScalingPanel, true);
  ShowButton(ButtonType::ConfirmButton, true);
  HighlightUIPoint(ButtonObject(ButtonType::ConfirmButton));
  // Passes the modified part on, because the sell lesson points its highlight at it.
  ListenUntil<SceneObject*>(EventAggregator::Instance().PartModifiedEvent, [this](SceneObject* part) {
    StopHighlighting();
    SelectPartForSell(part);
    return true;
  });
}

// ---------------- steps 17 to 19: sell and repair ----------------

void WorkshopTutorial::SelectPartForSell(SceneObject* part) {
  BeginStep("SelectPartForSell",
            "Lets try selling your part. Press the part again to open the modification tools panel.");
  DisableAllButtons();
  HighlightPoint(part);
  SceneObject* root = ActivePlaneManager::Instance().GetActivePlane().root;
  // Again keeps the plane's body from taking the tap, this time until the sale. With no active
  // plane the root is null and the call does nothing.
  DisableCollidersUntil(root, EventAggregator::Instance().PartSoldEvent);
  StartRoutine("SelectPartForSellRoutine", SelectPartRoutine(true));
}

void WorkshopTutorial::RepairPartStep1(SceneObject* partSold) {
  BeginStep("RepairPartStep1",
            "When your plane takes damage during flight, you have to repair it to prevent breaking the "
            "plane.\n\nPress "
            "the repair button.");
  DisableAllButtons();
  // The list is taken once, before any damage. The sold part may still hang on the plane at this
  // moment, so it is filtered out below together with handles that no longer resolve.
  std::vector<Handle<PlanePart>> parts =
      PlanePartsUnder(ActivePlaneManager::Instance().GetActivePlane().root);
  if (partSold)
    std::erase_if(parts, [partSold](const Handle<PlanePart>& h) {
      const PlanePart* p = h.Get();
      return !p || &p->Object() == partSold;
    });
  StartRoutine("DoDamageAtRepair", DoDamageAtRepair(std::move(parts)));
}

// The list is taken by value so that the routine owns it; the caller's local is gone after the
// first wait. Damage is spread over rounds, and only then does the repair button appear.
Routine WorkshopTutorial::DoDamageAtRepair(std::vector<Handle<PlanePart>> planeParts) {
  partsDamaged_ = 0;
  std::uniform_int_distribution<int> amount(1, kMostDamage);
  for (int round = 0; round < kDamageRounds; ++round) {
    for (const Handle<PlanePart>& h : planeParts) {
      // Only parts still alive and still on the plane: one sold with its parent goes with it.
      PlanePart* part = h.Get();
      // Read anew for every hit, since the pause between hits leaves time for the active plane to
      // change.
      SceneObject* root = ActivePlaneManager::Instance().GetActivePlane().root;
      if (!part || part->IsBeingDestroyed() || part->Object().IsBeingDestroyed() || !root ||
          !part->GetTransform().IsChildOf(root->GetTransform()))
        continue;
      part->DoDamage(static_cast<float>(amount(random_)));
      // Counted in the first round only, so that each part counts once: four parts give 4, not 20.
      if (round == 0) ++partsDamaged_;
      // Inside the part loop, so the hits land one after another; a skipped part costs no pause.
      co_await WaitSeconds(kPauseAfterDamage);
    }
  }
  ShowButton(ButtonType::RepairButton, true);
  // The object named by coversRepairButton would lie over the button, so it is taken away for this
  // one press and put back by RepairPartStep2.
  if (SceneObject* cover =
          GetScene() && !coversRepairButton.empty() ? GetScene()->Find(coversRepairButton) : nullptr)
    cover->SetActive(false);
  // The button has a touch mode toggle with a GuiHider of its own, so its canvas is shown as well
  // as its object.
  if (auto* toggle = ButtonComponent<ToggleLogicBasedOnTouchMode>(ButtonType::RepairButton))
    if (GuiHider* hider = toggle->guiHider.Get()) hider->ShowCanvas();
  HighlightUIPoint(ButtonObject(ButtonType::RepairButton));
  // Only now: the sale that led here changes the touch mode itself.
  ListenOnce(EventAggregator::Instance().TouchModeChangedEvent, [this] { RepairPartStep2(); });
}

void WorkshopTutorial::RepairPartStep2() {
  BeginStep("RepairPartStep2", "Now tap on red or yellow parts to repair them");
  // The cover is inactive by now, so this lookup passes true, unlike the one that hid it.
  if (SceneObject* cover =
          GetScene() && !coversRepairButton.empty() ? GetScene()->Find(coversRepairButton, true) : nullptr)
    cover->SetActive(true);
  DisableAllButtons();
  StopHighlighting();
  // One repaired part is enough. The delay that follows leaves the player a few seconds to repair
  // more before the purchase text replaces this one.
  ListenOnce(EventAggregator::Instance().PartRepairedEvent,
             [this] { Invoke("PurchasePlaneStep1", kWaitAfterRepair, [this] { PurchasePlaneStep1(); }); });
}

// ---------------- steps 20 to 23: buy and play ----------------

void WorkshopTutorial::PurchasePlaneStep1() {
  BeginStep(
      "PurchasePlaneStep1",
      "Nice job! Now you know the basics of plane construction. Press the Purchase plane button to buy your "
      "plane.");
  // Leaves the repair tool before buying. The repair steps' mode listener has already fired and is
  // gone, so this change does not trigger it.
  CurrentTouchMode::Instance().SetTouchMode(TouchMode::Default, nullptr);
  PlaneTreeHighlighter::Instance().RemoveHighlighting();
  ShowButton(ButtonType::PurchasePlaneButton, true);
  ShowButton(ButtonType::ConfirmPurchaseButton, true);
  HighlightUIPoint(ButtonObject(ButtonType::PurchasePlaneButton));
  OnClickOnce(ButtonType::PurchasePlaneButton, [this] { PurchasePlaneStep2(); });
}

void WorkshopTutorial::PurchasePlaneStep2() {
  BeginStep("PurchasePlaneStep2",
            "Whenever you have made modifications to your plane, you have to purchase them in order for the "
            "modifications to take place.\n\nNow give your plane a name and hit that purchase button!");
  PlaneTreeCostTracker::Instance().ResetCostTracking();
  ShowButton(ButtonType::ConfirmPurchaseButton, true);
  HighlightUIPoint(ButtonObject(ButtonType::ConfirmPurchaseButton));
  // Clears a message left from an earlier refusal, so the member is non-empty only after a refused
  // press in this step.
  purchaseRefusal_.clear();
  // The step waits for the plane really to be bought: a refused purchase leaves it waiting.
  ListenOnce(EventAggregator::Instance().SavedPlaneEvent, [this] {
    PlayStepSound();
    // A failure to save the progress is logged and goes no further: the plane is already bought,
    // so the event below and the next step must still run.
    try {
      PlayerDataPersistence::Instance().SetLevelToComplete(GetScene() ? GetScene()->Name() : "");
    } catch (const std::exception& e) {
      Log::Error(std::string("the workshop tutorial could not be recorded as completed: ") + e.what());
    }
    // Sent after the progress is written, so that listeners reading it find the new state.
    EventAggregator::Instance().ProductUnlockedEvent.Invoke();
    SelectLevelStep1();
  });
  // A press that bought nothing (no name yet, not enough money, a name the panel refused) is
  // explained; the step goes on waiting.
  OnPurchaseNotMade(
      ButtonType::ConfirmPurchaseButton, [this] { return CurrentStep() == "PurchasePlaneStep2"; },
      [this] {
        purchaseRefusal_ =
            "The plane was not bought yet. Give it a name of letters and digits, check that the bill fits "
            "your "
            "money, then press Pay and save again.";
        // Only the text changes; no new step begins. The step name therefore still matches the
        // waiting check, and another refused press is explained again.
        SetInstruction(purchaseRefusal_);
      });
}

void WorkshopTutorial::SelectLevelStep1() {
  BeginStep("SelectLevelStep1", "Click the play button to select a level to play.");
  DisableAllButtons();
  ShowButton(ButtonType::SelectLevelButton, true);
  HighlightUIPoint(ButtonObject(ButtonType::SelectLevelButton));
  // Waits for a full click, not just the pointer going down as the tab steps do.
  OnClickOnce(ButtonType::SelectLevelButton, [this] { SelectLevelStep2(); });
}

// End of the chain: it adds no listener, timer or routine, so the text stays while the player
// finds the level without a pointer.
void WorkshopTutorial::SelectLevelStep2() {
  BeginStep("SelectLevelStep2",
            "Click the 'Tutorials' world in the left panel, then select the 'Basic Flying' level.");
  StopHighlighting();
}

}  // namespace sw
