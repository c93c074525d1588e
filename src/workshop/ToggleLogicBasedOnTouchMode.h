#pragma once
// An on-screen mode toggle: switching it on enters `activateModeWhenToggled` (Repairing, or the
// PremadePlane browser), switching it off goes back to `activateModeWhenUnToggled` — but only
// when its own mode is still the current one. Any other mode announced on the bus switches it
// off; it can be used only in one of its two modes and only while a plane exists.
//
// While on, its normal and selected colours are `highlightedColor`; off, both are its own normal
// colour again.
//
// The repair toggle also follows the plane's damage: its panel (`guiHider`) shows only while a
// part of the active plane is damaged, and once the last part is repaired it hides and, 0.01 s
// later, leaves the repair mode. Other toggles (the plane shop) stay shown whatever the damage,
// so the plane shop can always be opened. At start the toggle takes its state from the plane
// that is active then (none: not usable, and the repair panel hidden).
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Selectable.h"
#include "shared/PlaneRecords.h"
#include "shared/TouchMode.h"

namespace sw {

class GuiHider;
class SceneObject;
class Toggle;

class ToggleLogicBasedOnTouchMode : public Component {
 public:
  SW_COMPONENT(ToggleLogicBasedOnTouchMode)

  static constexpr float kCancelDelay = 0.01f;  // s from the last repair to leaving repair mode

  ObjectRef<Toggle> toggleComponent;  // none: the toggle on this object
  TouchMode activateModeWhenToggled = TouchMode::Repairing;
  TouchMode activateModeWhenUnToggled = TouchMode::Default;
  ObjectRef<GuiHider> guiHider;  // shows and hides the toggle's canvas; required
  // The colour of a toggle that is on (this UI has no hover state to take it from).
  Color highlightedColor{0.55f, 0.8f, 1.0f, 1.0f};
  Color toggleOriginalNormalColor{1, 1, 1, 1};  // saved at start

  void Reflect(FieldVisitor& v) override;
  void Start() override;

  // ---- listeners ----
  void SetTouchModeFromToggle(bool isToggledOn);
  void OnTouchModeChanged(TouchMode newTouchMode, SceneObject* part);
  void OnActivePlaneChanged(SceneObject* root, PlanePresentationData* data, bool isNew);
  void OnPartRepaired(SceneObject* part, float amount);
  void CancelToggle();

  // Any part under `root` below 100 durability; false without a root.
  static bool IsDamaged(SceneObject* root);
  // `originalBlock` with its normal and selected colours replaced by `newSelectedColor`.
  static ColorBlock CreateNewColorBlock(const ColorBlock& originalBlock, const Color& newSelectedColor);
  // Whether this toggle's panel follows the plane's damage (the repair toggle).
  bool FollowsDamage() const { return activateModeWhenToggled == TouchMode::Repairing; }

 private:
  void Recolour(bool isOn);
  void SetInteractableForMode(TouchMode mode, bool planeExists);
  void ShowPanel(bool shown);
  Toggle* GetToggle() const;
};

}  // namespace sw
