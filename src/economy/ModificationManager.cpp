/*
 * Turns a tap on the plane into a selected part, and a press on a panel button into a touch-mode
 * change or a sale. Update finds the parts under the finger and passes one to SelectPart, which
 * fills selectedPart; the button handlers read that handle later. HideSelectionStuff empties it,
 * so code that still needs the part must copy the pointer or remove the tint first. Sales ask for
 * confirmation and do their work in the callback.
 */
#include "economy/ModificationManager.h"

#include <algorithm>

#include "economy/MoneyText.h"
#include "economy/PlanePurchase.h"
#include "economy/PlaneTreeCostTracker.h"
#include "economy/WorkshopUi.h"
#include "flight/ActivePlaneManager.h"
#include "plane/PlanePart.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "shared/EventAggregator.h"
#include "shared/GuiHider.h"
#include "workshop/CurrentTouchMode.h"
#include "workshop/IHighlightable.h"
#include "workshop/PlaneTreeHighlighter.h"
#include "workshop/UtilsInput.h"

namespace sw {

SW_REGISTER_COMPONENT(ModificationManager)

namespace {
// Accepts null, which lets callers pass an empty selection straight in. Every component of the
// part that implements IHighlightable is visited, not just the first.
void ForEachHighlightable(SceneObject* part, const std::function<void(IHighlightable&)>& fn) {
  if (!part) return;
  for (const auto& c : part->Components())
    if (auto* h = dynamic_cast<IHighlightable*>(c.get())) fn(*h);
}
}  // namespace

void ModificationManager::Reflect(FieldVisitor& v) {
  v("modifyButton", modifyButton);
  v("paintButton", paintButton);
  v("sellButton", sellButton);
  v("bindingButton", bindingButton);
  v("guiHider", guiHider);
}

void ModificationManager::Start() {
  if (!guiHider) guiHider.Set(GetComponent<GuiHider>());
  PlaneTreeCostTracker::Instance();
  if (Button* b = modifyButton.Get())
    modify_ = b->onClick.Subscribe([this] { OnClick(TouchMode::PartPlacing, true); }, this);
  if (Button* b = paintButton.Get()) {
    paint_ = b->onClick.Subscribe([this] { OnClick(TouchMode::Painting, true); }, this);
    // Shown only while something answers the painting mode, never leading into an empty mode.
    b->Object().SetActive(kPaintingAvailable);
  }
  if (Button* b = bindingButton.Get())
    bind_ = b->onClick.Subscribe([this] { OnClick(TouchMode::ControlBinding, false); }, this);
  if (Button* b = sellButton.Get()) sell_ = b->onClick.Subscribe([this] { SellSelectedPart(); }, this);
  EventAggregator& bus = EventAggregator::Instance();
  Listen(bus.TouchModeChangedEvent, &ModificationManager::OnTouchModeChanged);
  Listen(bus.ActivePlaneChangedEvent, [this](SceneObject*, PlanePresentationData*, bool) {
    WorkshopUi::SetShown(guiHider.Get(), nullptr, false);
  });
  WorkshopUi::SetShown(guiHider.Get(), nullptr, false);
}

std::vector<SceneObject*> ModificationManager::PartsUnder(Vec2 screenPoint) {
  std::vector<SceneObject*> parts;
  Camera* camera = Camera::Main();
  SceneObject* root = ActivePlaneManager::Instance().GetActivePlane().root;
  if (!camera || !root) return parts;
  const Vec3 origin = camera->GetTransform().Position();
  // The sweep runs from the camera through the point where the finger meets the z = 0 plane.
  const Vec3 direction = UtilsInput::GetScreenWorldPositionAtZzeroPlane(screenPoint) - origin;
  for (const RaycastHit& hit :
       Physics::SphereCastAll(origin, kSelectRadius, direction, kSelectDistance,
                              Physics::kDefaultRaycastLayers, QueryTriggerInteraction::Ignore)) {
    SceneObject* object = hit.Object();
    // A collider may sit on a child object, so the owning part is looked up through the parents.
    // Several colliders of one part then lead to the same object, which the search below adds only
    // once.
    PlanePart* part = object ? object->GetComponentInParent<PlanePart>() : nullptr;
    if (!part || part->IsBeingDestroyed()) continue;
    SceneObject* partObject = &part->Object();
    if (!partObject->GetTransform().IsChildOf(root->GetTransform())) continue;  // not the active plane
    if (std::find(parts.begin(), parts.end(), partObject) == parts.end()) parts.push_back(partObject);
  }
  return parts;
}

void ModificationManager::Update() {
  if (CurrentTouchMode::Instance().GetCurrentTouchMode() != TouchMode::Default) return;
  if (!UtilsInput::HasSingleTapped(1)) return;
  const Vec2 position = Input::Get().GetTouch(0).position;
  if (UtilsInput::IsPositionOverUIObject(position)) return;
  std::vector<SceneObject*> candidates = PartsUnder(position);
  if (candidates.empty()) {
    RemovePartHighlight(selectedPart.Get());
    HideSelectionStuff();
    return;
  }
  // With A and B under the finger and A selected, A is removed and B gets selected; the next tap
  // removes B and returns to A. The size check keeps the list from running empty, so front() is
  // valid and a lone part that is tapped again is simply selected again.
  if (candidates.size() > 1 && selectedPart.Get()) std::erase(candidates, selectedPart.Get());
  SelectPart(candidates.front());
}

void ModificationManager::SelectPart(SceneObject* part) {
  // The tint has to go before HideSelectionStuff, which empties the handle that says which part is
  // tinted. With a null part the method stops after this cleanup and nothing is selected.
  RemovePartHighlight(selectedPart.Get());
  HideSelectionStuff();
  if (!part) return;
  selectedPart = Handle<SceneObject>(part);
  const PlanePart* planePart = part->GetComponent<PlanePart>();
  if (Button* b = bindingButton.Get()) b->interactable = planePart && !planePart->data.UIAxisName.empty();
  WorkshopUi::SetShown(guiHider.Get(), nullptr, true);
  ForEachHighlightable(part, [](IHighlightable& h) { h.Highlight(kSelectedTint); });
}

void ModificationManager::HideSelectionStuff() {
  WorkshopUi::SetShown(guiHider.Get(), nullptr, false);
  selectedPart.Reset();
}

void ModificationManager::RemovePartHighlight(SceneObject* part) {
  ForEachHighlightable(part, [](IHighlightable& h) { h.RemoveHighlighting(); });
}

void ModificationManager::OnClick(TouchMode touchMode, bool removeHighlight) {
  // Read into a local first, because HideSelectionStuff empties the handle and OnTouchModeChanged
  // calls it as well. The binding button passes false for removeHighlight, so its part stays
  // tinted while the mode is active.
  SceneObject* part = selectedPart.Get();
  if (removeHighlight) RemovePartHighlight(part);
  CurrentTouchMode::Instance().SetTouchMode(touchMode, part);
  HideSelectionStuff();
}

// On the return to Default the selection may already be empty, as OnClick clears it. The part
// delivered with the event is therefore cleared of its tint too.
void ModificationManager::OnTouchModeChanged(TouchMode mode, SceneObject* part) {
  if (mode == TouchMode::Default) {
    RemovePartHighlight(selectedPart.Get());
    RemovePartHighlight(part);
  }
  HideSelectionStuff();
}

void ModificationManager::SellSelectedPart() {
  SceneObject* part = selectedPart.Get();
  if (!part) return;
  if (part == ActivePlaneManager::Instance().GetActivePlane().root) {
    SellPlane();
  } else {
    SellPart();
  }
}

void ModificationManager::SellPart() {
  SceneObject* part = selectedPart.Get();
  if (!part) return;
  const float value = PlaneTreeCostTracker::Instance().GetPartsSellValue(part);
  // The amount in the question is worked out when asking. The callback keeps a handle instead of
  // the pointer, since the part can disappear while the dialog is open; in that case the answer
  // does nothing.
  WorkshopUi::Ask("Are you sure you want to sell selected part(s) for " + FormatDollars(value) +
                      "?\n\nNote: Money will be received when modifications are purchased.",
                  *this, [this, handle = Handle<SceneObject>(part)] {
                    SceneObject* sold = handle.Get();
                    if (!sold || sold->IsBeingDestroyed()) return;
                    // Off the plane first, so that whoever captures the plane on the sale's
                    // notifications (the last-plane tracker) no longer finds the sold branch.
                    sold->GetTransform().SetParent(nullptr, true);
                    // Listeners receive the object itself, so the event must come before it is
                    // deactivated and destroyed.
                    EventAggregator::Instance().PartSoldEvent.Invoke(sold);
                    sold->SetActive(false);  // out of sight and out of every query at once
                    if (Scene* scene = sold->GetScene()) scene->Destroy(sold);
                    PlaneTreeHighlighter::Instance().RemoveHighlighting();
                    HideSelectionStuff();
                  });
}

void ModificationManager::SellPlane() {
  const auto active = ActivePlaneManager::Instance().GetActivePlane();
  if (!active.root) return;
  // Used only for the question. SellActivePlane takes no amount from here.
  const float amount = PlanePurchase::ActivePlaneSaleAmount();
  // A plane counts as saved once it has a presentation with a name. The flag changes only the
  // wording, as both questions lead to the same sale.
  const bool saved = active.presentation && !active.presentation->PlaneName.empty();
  const std::string question =
      saved ? "Sell plane: " + active.presentation->PlaneName + " for " + FormatDollars(amount) + "?"
            : "Delete plane and refund " + FormatDollars(amount) + "?";
  WorkshopUi::Ask(question, *this, [this] {
    // The selection is cleared only if the sale went through; otherwise the panel stays as it was.
    if (PlanePurchase::SellActivePlane()) HideSelectionStuff();
  });
}

}  // namespace sw
