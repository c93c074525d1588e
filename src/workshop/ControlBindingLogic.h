#pragma once
// The binding panel of the workshop: the player picks which of the four on-screen controls moves
// the selected rudder, thruster or gun, and whether it is inverted.
//
// The panel opens when the touch mode becomes ControlBinding with a part, showing that part's
// binding (the button of its axis coloured selectedColor and ticked; nothing for an unbound
// part). A control button selects its axis; confirm writes the selected axis (possibly "", which
// unbinds) and the invert toggle into every IInputBindable on the part's object, cancel writes
// nothing. Both close the panel and return to the Default mode with the part. Binding changes
// the part's record only: no cost, no modification event; it is saved with the plane.
#include <array>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Reflect.h"
#include "shared/TouchMode.h"

namespace sw {

class Button;
class GuiHider;
class SceneObject;
class Toggle;

class ControlBindingLogic : public Component {
 public:
  SW_COMPONENT(ControlBindingLogic)

  // Index of each axis in buttonCheckMarks and the button order.
  static constexpr std::array<std::string_view, 4> kAxisNames = {"VerticalStick1", "HorizontalStick2",
                                                                 "AButton", "BButton"};

  ObjectRef<GuiHider> panelHider;
  ObjectRef<Button> verticalButton, horizontalButton, aButton, bButton;
  ObjectRef<Button> confirmButton, cancelButton;
  // The tick of each axis button: vertical, horizontal, A, B.
  std::array<ObjectRef<SceneObject>, 4> buttonCheckMarks;
  Color selectedColor{0.35f, 0.75f, 1.0f, 1.0f};
  Color unselectedColor{1, 1, 1, 1};
  ObjectRef<Toggle> invertToggle;
  Handle<SceneObject> partToBind;   // the part being bound, or none
  std::string selectedBindingName;  // the axis chosen on the panel ("" = none)
  bool hasSelectedBinding = false;  // the panel holds a choice to write (set when it opens)

  void Reflect(FieldVisitor& v) override;
  void Start() override;

  // ---- operations (listeners and the buttons) ----
  void OnTouchModeChanged(TouchMode mode, SceneObject* part);
  void SetCurrentBinding(std::string_view uiAxisName, bool inverted);
  void OnBindButtonClick(std::string_view uiAxisName);
  void OnConfirm();
  void ClosePartBinder();

 private:
  std::array<Button*, 4> AxisButtons() const;
  bool InvertState() const;
  void ShowConfirmAndCancel(bool shown);
};

}  // namespace sw
