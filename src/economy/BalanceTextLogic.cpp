/*
 * Fills the balance panel's texts and shows or hides a canvas by touch mode. Start subscribes to
 * the money, bill and plane events, which all lead to SetBalanceText; it reads every value anew
 * and ignores the event's arguments, so it can be called at any time.
 */
#include "economy/BalanceTextLogic.h"

#include "economy/BalanceText.h"
#include "economy/PlaneTreeCostTracker.h"
#include "economy/WorkshopUi.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"
#include "progress/PlayerDataPersistence.h"
#include "shared/EventAggregator.h"
#include "shared/GuiHider.h"

namespace sw {

SW_REGISTER_COMPONENT(BalanceTextLogic)

void BalanceTextLogic::Reflect(FieldVisitor& v) {
  v("myFundsTextObject", myFundsTextObject);
  v("costTextObject", costTextObject);
  v("sumTextObject", sumTextObject);
  v("crystalFundsText", crystalFundsText);
  v("sumGradient", sumGradient);
  v("guiHider", guiHider);
  v("refundColor", refundColor);
}

void BalanceTextLogic::Start() {
  if (!guiHider) guiHider.Set(GetComponent<GuiHider>());
  // Must come before the first SetBalanceText, which may overwrite the text's colour with
  // refundColor.
  if (const Text* x = costTextObject.Get()) costColor_ = x->color;
  PlaneTreeCostTracker::Instance();  // the bill listens first, so the totals read here are fresh
  EventAggregator& bus = EventAggregator::Instance();
  Listen(bus.TotalCostChangedEvent, [this](float) { SetBalanceText(); });
  Listen(bus.SavedPlaneEvent, [this](PlanePresentationData*) { SetBalanceText(); });
  Listen(bus.ActivePlaneChangedEvent,
         [this](SceneObject*, PlanePresentationData*, bool) { SetBalanceText(); });
  Listen(bus.PlayerMoneyModifiedEvent, [this](float) { SetBalanceText(); });
  Listen(bus.TouchModeChangedEvent, &BalanceTextLogic::OnTouchModeChanged);
  // Fills the panel once without waiting for an event.
  SetBalanceText();
}

void BalanceTextLogic::SetBalanceText() {
  PlayerDataPersistence& store = PlayerDataPersistence::Instance();
  const float money = WorkshopUi::MoneyForDisplay();
  // With 500 in money and a bill of 120, the remainder is 380 and the gradient is read at 0.76.
  const BalanceTexts t =
      ComposeBalance(money, PlaneTreeCostTracker::Instance().GetCurrentCost(), store.GetCrystalsCurrency());
  if (Text* x = myFundsTextObject.Get()) x->text = t.funds;
  if (Text* x = costTextObject.Get()) {
    x->text = t.cost;
    // A negative cost is a net refund: -20 shows as "+20$" in refundColor, and the original colour
    // returns once the cost is zero or more.
    x->color = PlaneTreeCostTracker::Instance().GetCurrentCost() < 0 ? refundColor : costColor_;
  }
  if (Text* x = crystalFundsText.Get()) x->text = t.crystals;
  if (Text* x = sumTextObject.Get()) {
    x->text = t.remaining;
    x->color = sumGradient.Evaluate(t.gradientTime);
  }
}

void BalanceTextLogic::OnTouchModeChanged(TouchMode mode, SceneObject*) {
  GuiHider* hider = guiHider.Get();
  if (!hider) return;
  // The canvas is visible in these two modes only; every other mode hides it.
  if (mode == TouchMode::Default || mode == TouchMode::PremadePlane) {
    hider->ShowCanvas();
  } else {
    hider->HideCanvas();
  }
}

}  // namespace sw
