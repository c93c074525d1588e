#pragma once
// The new-plane button: shown while a plane is active. A press starts an empty plane at once when
// the plane has no unpaid changes; otherwise only after the player confirms that they will be
// lost (CreateNewPlaneEvent: the active-plane manager deletes the plane).
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Reflect.h"

namespace sw {

class Button;
class GuiHider;

class CreateNewPlaneButtonLogic : public Component {
 public:
  SW_COMPONENT(CreateNewPlaneButtonLogic)

  ObjectRef<Button> createNewPlaneButton;  // none: the button on this object
  ObjectRef<GuiHider> guiHider;            // none: the button's object is deactivated instead

  void Reflect(FieldVisitor& v) override;
  void Start() override;

  void ShowConfirmationDialog();

 private:
  Subscription click_;
};

}  // namespace sw
