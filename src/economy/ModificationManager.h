#pragma once
// Part selection and the part action panel. In the Default touch mode a single tap that is not on
// a widget selects the part of the active plane under the finger (a sweep of radius 0.03 from the
// camera, up to 40 units; repeated taps where parts overlap step through them), tints it cyan and
// shows the panel: move, paint, bind (only for a part with a control axis) and sell.
//
// Selling a part asks first and only changes the bill (the refund is paid when the plane is
// bought); selling the root part sells the whole plane (paid at once). Only parts of the active
// plane can be selected: previews and loose parts never are.
//
// The panel hides on every touch-mode change (the selection is cleared) and on every change of
// the active plane. The buttons' listeners and the subscriptions go when the component does.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/core/Reflect.h"
#include "shared/PlaneRecords.h"
#include "shared/TouchMode.h"

namespace sw {

class Button;
class GuiHider;
class SceneObject;

class ModificationManager : public Component {
 public:
  SW_COMPONENT(ModificationManager)

  static constexpr float kSelectRadius = 0.03f;         // world units: the sweep that finds tapped parts
  static constexpr float kSelectDistance = 40;          // world units from the camera
  static inline const Color kSelectedTint{0, 1, 1, 1};  // cyan
  // Whether the part menu offers painting (the paint panel answers the Painting mode).
  static constexpr bool kPaintingAvailable = true;

  ObjectRef<Button> modifyButton;
  ObjectRef<Button> paintButton;
  ObjectRef<Button> sellButton;
  ObjectRef<Button> bindingButton;
  ObjectRef<GuiHider> guiHider;  // the panel's hider; none: the hider on this object
  Handle<SceneObject> selectedPart;

  void Reflect(FieldVisitor& v) override;
  void Start() override;
  void Update() override;

  void SelectPart(SceneObject* part);
  void HideSelectionStuff();
  void RemovePartHighlight(SceneObject* part);
  void OnClick(TouchMode touchMode, bool removeHighlight);
  void SellSelectedPart();
  void SellPart();
  void SellPlane();

  // The parts of the active plane under a screen point, nearest first, each once.
  static std::vector<SceneObject*> PartsUnder(Vec2 screenPoint);

 private:
  void OnTouchModeChanged(TouchMode mode, SceneObject* part);
  Subscription modify_, paint_, sell_, bind_;
};

}  // namespace sw
