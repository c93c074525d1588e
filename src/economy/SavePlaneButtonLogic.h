#pragma once
// The purchase button. A new plane always shows it, and its press opens the save panel, where the
// plane is named; a saved plane shows it only while it has unpaid changes, and its press pays the
// bill and saves the plane under its name. It cannot be pressed while the bill exceeds the money.
//
// Follows the active plane (ActivePlaneChangedEvent), every change (PlaneModifiedEvent), the bill
// (TotalCostChangedEvent) and the money (PlayerMoneyModifiedEvent), from its start until it is
// destroyed.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Reflect.h"
#include "shared/PlaneRecords.h"

namespace sw {

class Button;
class GuiHider;
class SceneObject;

class SavePlaneButtonLogic : public Component {
 public:
  SW_COMPONENT(SavePlaneButtonLogic)

  ObjectRef<Button> purchaseButton;          // none: the button on this object
  ObjectRef<GuiHider> guiHider;              // hides the button; none: the button's object is deactivated
  ObjectRef<SceneObject> confirmationPanel;  // the save panel

  void Reflect(FieldVisitor& v) override;
  void Start() override;

  void SetButtonState(SceneObject* planeRoot, const PlanePresentationData* planePresentationData,
                      bool isPlaneNew);
  // Pays the bill and saves the active plane under `planePresentationData` (a saved plane's own
  // record). Hides the button for none or without an active plane.
  void PurchasePlane(const PlanePresentationData* planePresentationData);
  // The button can be pressed only while `totalCost` ≤ the player's money.
  void OnCostChange(float totalCost);
  void OnPlaneModified();

 private:
  void OnClick();
  void Show(bool shown);
  Button* TheButton() const;
  Subscription click_;
};

}  // namespace sw
