#pragma once
// A button press that calls a named operation: how scene files wire their buttons.
//
//   {"type": "OnClickCall", "target": "Canvas/Settings", "component": "GuiHider", "action": "ShowCanvas"}
//
// - target: the object that carries the component; none means this object.
// - component: the component's type name, whose operations are registered with UiActions; ""
//   works on the target object itself, with the actions "Activate", "Deactivate" and
//   "ToggleActive".
// The button is the Button on this object, bound before the first frame (and unbound when this
// component is destroyed). A missing button, component or operation is logged once, naming this
// object's path, and the press then does nothing.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Reflect.h"

namespace sw {

class OnClickCall : public Component {
 public:
  SW_COMPONENT(OnClickCall)

  ObjectRef<SceneObject> target;
  std::string component;
  std::string action;

  void Reflect(FieldVisitor& v) override;
  void Start() override;

  // Runs the operation now (the button's press does this).
  void Call();

 private:
  // The problem with the current fields, or "" when the call can be made.
  std::string Problem() const;
  bool reported_ = false;
};

}  // namespace sw
