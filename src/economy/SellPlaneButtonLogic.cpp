/*
 * Offers the active saved plane for sale, with the current amount on the button, and sells it once
 * the player agrees. SetButtonInteractableAndText sets the state and the text together, at the
 * start and on each change of plane or bill. SellPlane checks the plane itself before it asks, and
 * only the confirmed answer reaches PlanePurchase::SellActivePlane.
 */
#include "economy/SellPlaneButtonLogic.h"

#include "economy/MoneyText.h"
#include "economy/PlanePurchase.h"
#include "economy/PlaneTreeCostTracker.h"
#include "economy/WorkshopUi.h"
#include "flight/ActivePlaneManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "shared/EventAggregator.h"

namespace sw {

SW_REGISTER_COMPONENT(SellPlaneButtonLogic)

void SellPlaneButtonLogic::Reflect(FieldVisitor& v) {
  v("sellPlaneButton", sellPlaneButton);
  v("sellPlaneText", sellPlaneText);
}

Button* SellPlaneButtonLogic::TheButton() const {
  return sellPlaneButton ? sellPlaneButton.Get() : GetComponent<Button>();
}

void SellPlaneButtonLogic::Start() {
  // Fetched before subscribing, so that the bill hears a change before this button reads it.
  PlaneTreeCostTracker::Instance();
  EventAggregator& bus = EventAggregator::Instance();
  Listen(bus.ActivePlaneChangedEvent,
         [this](SceneObject*, PlanePresentationData*, bool) { SetButtonInteractableAndText(); });
  Listen(bus.TotalCostChangedEvent, [this](float) { SetButtonInteractableAndText(); });
  if (Button* b = TheButton()) click_ = b->onClick.Subscribe([this] { SellPlane(); }, this);
  SetButtonInteractableAndText();
}

void SellPlaneButtonLogic::SetButtonInteractableAndText() {
  const ActivePlaneManager& planes = ActivePlaneManager::Instance();
  // No plane and a new plane are treated alike: the button is off and the text names no amount.
  const bool saved = planes.HasActivePlane() && !planes.IsActivePlaneNew();
  if (Button* b = TheButton()) b->interactable = saved;
  if (Text* t = sellPlaneText.Get())
    t->text = saved ? "Sell plane " + FormatDollars(PlanePurchase::ActivePlaneSaleAmount()) : "Sell plane";
}

void SellPlaneButtonLogic::SellPlane() {
  const auto active = ActivePlaneManager::Instance().GetActivePlane();
  // The question needs a name, so a plane without a record or with an empty name is not offered.
  if (!active.root || !active.presentation || active.presentation->PlaneName.empty()) return;
  const float amount = PlanePurchase::ActivePlaneSaleAmount();
  WorkshopUi::Ask("Are you sure you wish to sell " + active.presentation->PlaneName + " for " +
                      FormatDollars(amount) + "?",
                  *this, [this] {
                    // A sale that did not happen leaves the button as it is.
                    if (!PlanePurchase::SellActivePlane()) return;
                    if (Button* b = TheButton()) b->interactable = false;
                  });
}

}  // namespace sw
