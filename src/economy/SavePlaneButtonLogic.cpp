/*
 * Keeps the purchase button in step with the active plane, its bill and the player's money, and
 * turns a press into a purchase or into opening the save panel. A change of plane goes through
 * SetButtonState, which sets both whether the button is shown and whether it can be pressed; a
 * change of the bill or the money goes through OnCostChange, which sets only the latter. A press
 * asks ActivePlaneManager again for the plane instead of relying on what the last event brought.
 */
#include "economy/SavePlaneButtonLogic.h"

#include "economy/DeskRules.h"
#include "economy/IconOptions.h"
#include "economy/PlanePurchase.h"
#include "economy/PlaneTreeCostTracker.h"
#include "economy/WorkshopUi.h"
#include "flight/ActivePlaneManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "progress/PlayerDataPersistence.h"
#include "shared/EventAggregator.h"
#include "shared/GuiHider.h"

namespace sw {

SW_REGISTER_COMPONENT(SavePlaneButtonLogic)

void SavePlaneButtonLogic::Reflect(FieldVisitor& v) {
  v("purchaseButton", purchaseButton);
  v("guiHider", guiHider);
  v("confirmationPanel", confirmationPanel);
}

Button* SavePlaneButtonLogic::TheButton() const {
  return purchaseButton ? purchaseButton.Get() : GetComponent<Button>();
}

void SavePlaneButtonLogic::Start() {
  PlaneTreeCostTracker::Instance();  // the bill hears every change before this button does
  EventAggregator& bus = EventAggregator::Instance();
  Listen(bus.ActivePlaneChangedEvent, [this](SceneObject* root, PlanePresentationData* data, bool isNew) {
    SetButtonState(root, data, isNew);
  });
  Listen(bus.PlaneModifiedEvent, [this] { OnPlaneModified(); });
  Listen(bus.TotalCostChangedEvent, [this](float total) { OnCostChange(total); });
  // The amount in the event is ignored: OnCostChange expects the bill and reads the money itself.
  Listen(bus.PlayerMoneyModifiedEvent,
         [this](float) { OnCostChange(PlaneTreeCostTracker::Instance().GetCurrentCost()); });
  if (Button* b = TheButton()) click_ = b->onClick.Subscribe([this] { OnClick(); }, this);
  // Events raised before these subscriptions never reached this button, so the first state is
  // fetched here.
  OnPlaneModified();
}

void SavePlaneButtonLogic::Show(bool shown) {
  Button* b = TheButton();
  WorkshopUi::SetShown(guiHider.Get(), b ? &b->Object() : nullptr, shown);
}

void SavePlaneButtonLogic::SetButtonState(SceneObject* planeRoot, const PlanePresentationData* data,
                                          bool isPlaneNew) {
  const float bill = PlaneTreeCostTracker::Instance().GetCurrentCost();
  // A missing record counts as a plane without a name.
  const PurchaseButtonView view = PurchaseButtonFor(
      planeRoot != nullptr, isPlaneNew, data && !data->PlaneName.empty(),
      PlaneTreeCostTracker::Instance().IsPlaneModified(), bill, WorkshopUi::MoneyForDisplay());
  Show(view.visible);
  if (Button* b = TheButton()) b->interactable = view.interactable;
}

void SavePlaneButtonLogic::OnPlaneModified() {
  const ActivePlaneManager& planes = ActivePlaneManager::Instance();
  const auto active = planes.GetActivePlane();
  SetButtonState(active.root, active.presentation, planes.IsActivePlaneNew());
}

void SavePlaneButtonLogic::OnCostChange(float totalCost) {
  // A bill equal to the money can still be paid: with 120 in hand, 120 is allowed and 120.5 is
  // not.
  if (Button* b = TheButton()) b->interactable = totalCost <= WorkshopUi::MoneyForDisplay();
}

void SavePlaneButtonLogic::OnClick() {
  const ActivePlaneManager& planes = ActivePlaneManager::Instance();
  const auto active = planes.GetActivePlane();
  if (!active.root) return;
  // Without a record there is no name to save under, so such a plane goes through the panel like a
  // new one.
  if (planes.IsActivePlaneNew() || !active.presentation) {
    if (SceneObject* panel = confirmationPanel.Get()) panel->SetActive(true);
    return;
  }
  PurchasePlane(active.presentation);
}

void SavePlaneButtonLogic::PurchasePlane(const PlanePresentationData* planePresentationData) {
  if (!planePresentationData || !ActivePlaneManager::Instance().HasActivePlane()) {
    Show(false);
    return;
  }
  const PlanePresentationData record = *planePresentationData;  // the event below replaces the original
  // A plane that wears its own picture gets it drawn again: it may have changed.
  const bool redraw = record.ButtonIconName == PlanePictureName(record.PlaneName);
  if (!PlanePurchase::BuyActivePlane(record, false, redraw)) return;
  // The purchase changes what is owed, so the button's state is worked out again; a failed
  // purchase returns above and leaves the button as it was.
  OnPlaneModified();
}

}  // namespace sw
