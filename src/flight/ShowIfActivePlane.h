#pragma once
// Shows a piece of the interface only while a plane is active: from creation until destroyed it
// follows ActivePlaneChangedEvent, showing `guiHider` for a change with a plane and hiding it for
// a change with none.
#include "platform/core/Component.h"
#include "platform/core/Reflect.h"

namespace sw {

class SceneObject;

class ShowIfActivePlane : public Component {
 public:
  SW_COMPONENT(ShowIfActivePlane)

  // The canvas object shown and hidden (activated and deactivated).
  ObjectRef<SceneObject> guiHider;

  void Reflect(FieldVisitor& v) override { v("guiHider", guiHider); }
  void Awake() override;
};

}  // namespace sw
