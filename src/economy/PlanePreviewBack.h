#pragma once
// The one tap back out of a locked plane's preview in the plane shop: a button shown while the
// preview turns, whose press ends it (the list again, and the plane the player had).
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Reflect.h"

namespace sw {

class Button;

class PlanePreviewBack : public Component {
 public:
  SW_COMPONENT(PlanePreviewBack)

  ObjectRef<Button> backButton;

  void Reflect(FieldVisitor& v) override { v("backButton", backButton); }
  void Start() override;
  void LateUpdate() override;
};

}  // namespace sw
