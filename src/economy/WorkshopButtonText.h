#pragma once
// The label of the button that moves between the main menu and the workshop: "Play" in the main
// menu, "Workshop" everywhere else. Set before the first frame and on every scene load.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Reflect.h"

namespace sw {

class Scene;
class Text;

class WorkshopButtonText : public Component {
 public:
  SW_COMPONENT(WorkshopButtonText)

  ObjectRef<Text> buttonText;  // none: the first text of this object

  void Reflect(FieldVisitor& v) override { v("buttonText", buttonText); }
  void Start() override;

  // `previous` and `next` are the names of the scene left and the scene now active.
  void SetText(const std::string& previous, const std::string& next);
};

// The component the part panel's sell button carries in the original layout; it does nothing (the
// part panel's own listener sells).
class SellPartsButtonLogic : public Component {
 public:
  SW_COMPONENT(SellPartsButtonLogic)
};

}  // namespace sw
