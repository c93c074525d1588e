#pragma once
// The sell-plane button: sells the active saved plane for the sell value of its parts less the
// unpaid bill, after asking. It can be pressed only while a saved (not new) plane is active;
// this is checked again on every change of the active plane and of the bill. Its text shows the
// amount.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Reflect.h"

namespace sw {

class Button;
class Text;

class SellPlaneButtonLogic : public Component {
 public:
  SW_COMPONENT(SellPlaneButtonLogic)

  ObjectRef<Button> sellPlaneButton;  // none: the button on this object
  ObjectRef<Text> sellPlaneText;      // optional: "Sell plane 120$"

  void Reflect(FieldVisitor& v) override;
  void Start() override;

  void SellPlane();
  void SetButtonInteractableAndText();

 private:
  Button* TheButton() const;
  Subscription click_;
};

}  // namespace sw
