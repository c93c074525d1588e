#pragma once
// The workshop's ways back. The Menu button, and Escape or the platform's back key with nothing
// else open, lead to the main menu, asking first when the plane has unpaid changes ("You have
// unpurchased changes. Continue without saving?"). In a mode the player entered (repairing, the
// plane shop, placing, binding, painting), Escape or back leave it for the default mode instead,
// and so does the Done button in the modes whose panels have no way out of their own (painting
// has Save and Cancel), so that no mode is a dead end. Leaving painting this way keeps the old
// paint.
//
// The key is read in LateUpdate, after open lists, text fields and the dialog have had their
// chance to use it up in Update.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Reflect.h"
#include "shared/TouchMode.h"

namespace sw {

class Button;
class SceneObject;

class WorkshopExit : public Component {
 public:
  SW_COMPONENT(WorkshopExit)

  static constexpr const char* kUnpaidQuestion = "You have unpurchased changes. Continue without saving?";

  std::string sceneName = "MainMenu";  // where the way back leads
  ObjectRef<Button> backButton;        // shown in the default mode only
  ObjectRef<Button> doneButton;        // shown in the modes that have no way out of their own

  void Reflect(FieldVisitor& v) override;
  void Start() override;
  void LateUpdate() override;

  // The main menu, or the question first when the bill is not 0.
  void GoBack();
  // Back to the default mode, as the mode's own cancel does.
  static void LeaveMode();
  // Whether the Done button is offered in `mode`: modes whose panels have no Cancel or toggle.
  static bool NeedsDoneButton(TouchMode mode);

 private:
  void ShowButtonsFor(TouchMode mode);
};

}  // namespace sw
