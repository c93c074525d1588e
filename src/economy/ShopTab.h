#pragma once
// One tab of a tabbed panel: a toggle (on this object, usually in a toggle group) that shows its
// page while it is on and hides it while it is off.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Reflect.h"

namespace sw {

class SceneObject;
class Toggle;

class ShopTab : public Component {
 public:
  SW_COMPONENT(ShopTab)

  ObjectRef<SceneObject> page;

  void Reflect(FieldVisitor& v) override { v("page", page); }
  void Start() override;
  void Show(bool shown);

 private:
  Subscription changed_;
};

}  // namespace sw
