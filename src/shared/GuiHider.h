#pragma once
// Hides and shows a group of widgets by opacity and touch catching, without deactivating it, so the
// widgets keep running (and keep their state) while hidden. Other screens call HideCanvas,
// ShowCanvas and IsShowing to hide and show their panels.
//
// It works on the CanvasGroup of its own object, fetched when the component is created (one is
// added when the object has none); with startHidden the group is hidden right then.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Reflect.h"

namespace sw {

class CanvasGroup;

class GuiHider : public Component {
 public:
  SW_COMPONENT(GuiHider)

  bool startHidden = false;

  void Reflect(FieldVisitor& v) override { v("startHidden", startHidden); }
  void Awake() override;

  // Opacity 0, touches pass through.
  void HideCanvas();
  // Opacity 1, touches caught.
  void ShowCanvas();
  // Hides a group that is not fully transparent, shows one that is.
  void ToggleHidden();
  // Only a group at opacity exactly 1 that catches touches is showing (half faded is not).
  bool IsShowing() const;

  // The group shown and hidden (nullptr before the component wakes).
  CanvasGroup* Group() const;

 private:
  CanvasGroup* FetchGroup();
  Handle<CanvasGroup> group_;
};

}  // namespace sw
