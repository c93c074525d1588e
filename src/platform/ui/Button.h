#pragma once
// A button: onClick runs when a touch that pressed it is released over it while it is
// interactable.
#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace sw {

class Button : public Selectable, public IPointerClickHandler {
 public:
  SW_COMPONENT(Button)

  Event<> onClick;

  // Clicks it from code (tutorials, tests): runs onClick when interactable.
  void Click();
  void OnPointerClick(const PointerEvent& e) override;
};

}  // namespace sw
