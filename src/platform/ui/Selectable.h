#pragma once
// The base of the widgets a player presses: an interactable flag and the colours that show the
// state (normal, pressed, selected, disabled) by tinting the target graphic.
//
// A selectable is interactable when its flag is set, every canvas group above allows it, and it
// is active and enabled. A non-interactable one still catches touches (they do not fall through to
// the game) but does nothing with them. The selected one is the last pressed (UiSystem::Selected).
#include "platform/core/Component.h"
#include "platform/core/Reflect.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvents.h"

namespace sw {

struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color selectedColor{1, 1, 1, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  SW_RECORD(normalColor, pressedColor, selectedColor, disabledColor)
};

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  enum class State { Normal, Pressed, Selected, Disabled };

  bool interactable = true;
  ObjectRef<Graphic> targetGraphic;  // tinted by state; the graphic on this object when not set
  ColorBlock colors;
  // Raised when a touch presses it while it is interactable (before the click, which needs the
  // release): tutorials wait on it for "press the tab".
  Event<> onPointerDown;
  // Raised when a touch presses it while it is not interactable (a greyed-out button): a tutorial
  // tells the player why nothing happens.
  Event<> onPressRefused;

  void Reflect(FieldVisitor& v) override;

  bool IsInteractable() const;
  bool IsPressed() const { return pressCount_ > 0; }
  bool IsSelected() const;
  State CurrentState() const;
  Graphic* TargetGraphic() const;
  // Tints the target graphic for the current state (every frame, after the updates).
  void ApplyTint();

  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;
  // When this widget becomes, or stops being, the selected one.
  virtual void OnSelect() {}
  virtual void OnDeselect() {}

  void Start() override { ApplyTint(); }
  void LateUpdate() override { ApplyTint(); }
  void OnDisable() override { pressCount_ = 0; }

 private:
  int pressCount_ = 0;  // fingers holding it down
};

}  // namespace sw
