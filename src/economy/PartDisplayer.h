#pragma once
// A turning preview of a part or a plane in front of the camera, for items the player cannot take
// yet. Added to the preview object at run time. With a product to buy it shows the crystal purchase
// panel 0.1 s later: the panel's button can be pressed only while the player has the crystals, and
// its press asks first, and a yes takes them, marks the product bought (ProductUnlockedEvent: the shops
// rebuild) and removes the preview.
//
// From its first frame it listens for touch-mode changes, on which it removes itself (the preview
// stays; its owner destroys it). When removed it hides its panel and lets go of the purchase
// button.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Reflect.h"
#include "platform/core/Routine.h"
#include "platform/ui/UiTypes.h"
#include "shared/TouchMode.h"

namespace sw {

class Button;
class SceneObject;
class Text;

class PartDisplayer : public Component {
 public:
  SW_COMPONENT(PartDisplayer)

  static constexpr float kYawSpeed = 20;      // degrees per second about the object's own y
  static constexpr float kRollSpeed = 5;      // degrees per second about its own z
  static constexpr float kPanelDelay = 0.1f;  // seconds before the purchase panel shows
  // A framed object's bounding sphere is kept this much larger, so that it does not graze the
  // panels beside it.
  static constexpr float kFrameMargin = 1.05f;

  ObjectRef<SceneObject> panel;
  ObjectRef<Button> purchaseProductButton;
  std::string productID;
  std::string productName;  // as the shop shows it, for the question before the crystals go
  int productCost = 0;      // crystals

  void Start() override;
  void OnDestroy() override;

  // Puts the object `distanceFromCamera` world units in front of the main camera and turns it.
  void DisplayPart(float distanceFromCamera);
  // The same, hiding `panelToHide` (a part that can only be won has no purchase).
  void DisplayPart(SceneObject* panelToHide, float distanceFromCamera);
  // Moves the object onto the middle of `screenArea` (pixels, y down), `distance` along the main
  // camera's axis, and shrinks it when needed so that it turns wholly inside the area. Call after
  // DisplayPart.
  void FrameIn(const Rect& screenArea, float distance);
  // How far the object reaches from its own origin, about which it turns (world units).
  float TurningRadius() const;
  void DisplayPartForUnlock(Button* purchaseButton, std::string product, SceneObject* purchasePanel,
                            Text* productCostText, int cost, float distanceFromCamera);
  void ActivatePanel();
  // Crystals are scarce: the press asks first ("Unlock Ion Vane for 10 crystals?"); yes buys.
  void OnPurchaseClick();
  // The question OnPurchaseClick asks.
  std::string PurchaseQuestion() const;
  // Takes the crystals and unlocks the product, when the player still has them.
  void Purchase();
  // Drops the listener this displayer put on the purchase button (the plane shop puts its own).
  void ReleasePurchaseButton() { click_.Reset(); }

 private:
  Routine RotateDisplayPart();
  Subscription click_;
};

}  // namespace sw
