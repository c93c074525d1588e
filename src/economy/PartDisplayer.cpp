#include "economy/PartDisplayer.h"

#include <algorithm>
#include <limits>

#include "economy/MoneyText.h"
#include "economy/WorkshopUi.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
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

float PartDisplayer::TurningRadius() const {
  // The corners of each mesh's own box: their distances from the pivot stay the same whichever
  // way the object turns.
  const Vec3 pivot = GetTransform().Position();
  float radius = 0;
  for (const MeshRenderer* r : Object().GetComponentsInChildren<MeshRenderer>(true)) {
    if (!r->mesh.Get()) continue;
    const Bounds b = r->mesh.Get()->GetBounds();
    for (int corner = 0; corner < 8; ++corner) {
      const Vec3 local((corner & 1) ? b.max.x : b.min.x, (corner & 2) ? b.max.y : b.min.y,
                       (corner & 4) ? b.max.z : b.min.z);
      radius = std::max(radius, glm::length(r->GetTransform().TransformPoint(local) - pivot));
    }
  }
  return radius;
}

void PartDisplayer::FrameIn(const Rect& screenArea, float distance) {
  Camera* camera = Camera::Main();
  if (!camera || screenArea.width <= 0 || screenArea.height <= 0) return;
  Transform& t = GetTransform();
  const Transform& eye = camera->GetTransform();
  const auto direction = [&](Vec2 screen) { return camera->ScreenPointToRay(screen).direction; };
  // The object's centre goes on the ray through the area's centre, `distance` along the camera's
  // axis: C = eye + distance * c with c = ray / (ray · forward). Each edge of the area spans a
  // plane through the eye, and C lies distance * (n · c) from the plane of unit normal n, so a
  // sphere of radius r is inside all four when r <= distance * min(n · c).
  const Vec3 centreRay = direction(screenArea.Center());
  const Vec3 c = centreRay / glm::dot(centreRay, eye.Forward());
  const Vec2 corners[4] = {screenArea.Min(),
                           {screenArea.Max().x, screenArea.y},
                           screenArea.Max(),
                           {screenArea.x, screenArea.Max().y}};
  float room = std::numeric_limits<float>::max();
  for (int i = 0; i < 4; ++i) {
    Vec3 n = glm::normalize(glm::cross(direction(corners[i]), direction(corners[(i + 1) % 4])));
    if (glm::dot(n, c) < 0) n = -n;
    room = std::min(room, distance * glm::dot(n, c));
  }
  t.SetPosition(eye.Position() + c * distance);
  // Farther away it could sink into the scenery behind it: an object too large for the area at
  // this distance is shown smaller instead.
  const float radius = kFrameMargin * TurningRadius();
  if (room > 0 && radius > room) t.SetLocalScale(t.LocalScale() * (room / radius));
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
