#pragma once
// The balance panel: the player's money, the workshop bill, what would remain after paying it
// (coloured by sumGradient at remaining ÷ money) and the crystals. Written before the first frame
// and again on every change of the bill, the money or crystals, the active plane, and every save.
// The panel shows while the touch mode is Default or PremadePlane and hides in every other mode.
#include "platform/core/Component.h"
#include "platform/core/Reflect.h"
#include "platform/render/Gradient.h"
#include "shared/TouchMode.h"

namespace sw {

class GuiHider;
class SceneObject;
class Text;

class BalanceTextLogic : public Component {
 public:
  SW_COMPONENT(BalanceTextLogic)

  ObjectRef<Text> myFundsTextObject;
  ObjectRef<Text> costTextObject;
  ObjectRef<Text> sumTextObject;
  ObjectRef<Text> crystalFundsText;
  // Colour of the remainder over remaining ÷ money: 0 is "nothing left", 1 "the bill is free".
  Gradient sumGradient = Gradient::Between(Color(0.9f, 0.2f, 0.15f, 1), Color(0.2f, 0.75f, 0.3f, 1));
  ObjectRef<GuiHider> guiHider;  // none: the hider on this object, if any
  // The bill in the colour of gains while it is a net refund; otherwise in its own (the text's
  // colour when the panel starts).
  Color refundColor{0.2f, 0.62f, 0.3f, 1};

  void Reflect(FieldVisitor& v) override;
  void Start() override;

  void SetBalanceText();
  void OnTouchModeChanged(TouchMode mode, SceneObject* part);

 private:
  Color costColor_{0, 0, 0, 1};
};

}  // namespace sw
