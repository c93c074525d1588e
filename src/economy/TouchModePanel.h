#pragma once
// Shows a panel (through the GuiHider on its object) only in some touch modes: the plane shop and
// the saved-plane list while the plane browser is open (PremadePlane), the part shop in every
// other mode. Follows every TouchModeChangedEvent from its first frame.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Reflect.h"
#include "shared/TouchMode.h"

namespace sw {

class GuiHider;
class SceneObject;

class TouchModePanel : public Component {
 public:
  SW_COMPONENT(TouchModePanel)

  // The modes in which the panel shows, by number (TouchMode.h: 0 Default … 6 PremadePlane).
  std::vector<TouchMode> shownInModes{TouchMode::Default};
  ObjectRef<GuiHider> guiHider;  // none: the hider on this object

  void Reflect(FieldVisitor& v) override;
  void Start() override;
  void OnTouchModeChanged(TouchMode mode, SceneObject* part);
  bool ShowsIn(TouchMode mode) const;
};

}  // namespace sw
