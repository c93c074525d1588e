#include "economy/PartDisplayer.h"

#include "economy/MoneyText.h"
#include "economy/WorkshopUi.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "progress/PlayerDataPersistence.h"
#include "shared/EventAggregator.h"

namespace sw {

SW_REGISTER_COMPONENT(PartDisplayer)

void PartDisplayer::Start() {
  Listen(EventAggregator::Instance().TouchModeChangedEvent, [this](TouchMode, SceneObject*) {
    if (Scene* scene = GetScene(); scene && !IsBeingDestroyed()) scene->Destroy(this);
  });
}

void PartDisplayer::OnDestroy() {
  click_.Reset();
  CancelAllInvokes();
  if (SceneObject* p = panel.Get()) p->SetActive(false);
}

void PartDisplayer::DisplayPart(float distanceFromCamera) {
  if (Camera* camera = Camera::Main()) {
    const Transform& c = camera->GetTransform();
    GetTransform().SetPosition(c.Position() + c.Forward() * distanceFromCamera);
  }
  StopRoutine("RotateDisplayPart");
  StartRoutine("RotateDisplayPart", RotateDisplayPart());
}

void PartDisplayer::DisplayPart(SceneObject* panelToHide, float distanceFromCamera) {
  if (panelToHide) panelToHide->SetActive(false);
  panel.Set(panelToHide);
  DisplayPart(distanceFromCamera);
}

void PartDisplayer::DisplayPartForUnlock(Button* purchaseButton, std::string product,
                                         SceneObject* purchasePanel, Text* productCostText, int cost,
                                         float distanceFromCamera) {
  Invoke("ActivatePanel", kPanelDelay, [this] { ActivatePanel(); });
  panel.Set(purchasePanel);
  purchaseProductButton.Set(purchaseButton);
  productID = std::move(product);
  productCost = cost;
  if (purchaseButton) {
    purchaseButton->interactable = PlayerDataPersistence::Instance().CanAffordCrystals(cost);
    click_ = purchaseButton->onClick.Subscribe([this] { OnPurchaseClick(); }, this);
  }
  if (productCostText) productCostText->text = FormatCrystalPrice(cost);
  DisplayPart(distanceFromCamera);
}

void PartDisplayer::ActivatePanel() {
  if (SceneObject* p = panel.Get()) p->SetActive(true);
}

void PartDisplayer::OnPurchaseClick() {
  if (productID.empty() || !PlayerDataPersistence::Instance().CanAffordCrystals(productCost)) return;
  WorkshopUi::Ask(PurchaseQuestion(), *this, [this] { Purchase(); });
}

std::string PartDisplayer::PurchaseQuestion() const {
  const std::string crystals = productCost == 1 ? "1 crystal" : std::to_string(productCost) + " crystals";
  return "Unlock " + (productName.empty() ? std::string("this") : productName) + " for " + crystals + "?";
}

void PartDisplayer::Purchase() {
  PlayerDataPersistence& store = PlayerDataPersistence::Instance();
  if (productID.empty() || !store.CanAffordCrystals(productCost)) return;  // never overdraws
  click_.Reset();
  store.BuyProductWithCrystals(productID, productCost);
  if (Scene* scene = GetScene()) scene->Destroy(&Object());
}

Routine PartDisplayer::RotateDisplayPart() {
  for (;;) {
    const float dt = Time::DeltaTime();
    Transform& t = GetTransform();
    t.SetLocalRotation(t.LocalRotation() * QuatFromEuler(Vec3(0, kYawSpeed * dt, kRollSpeed * dt)));
    co_await NextFrame();
  }
}

}  // namespace sw
