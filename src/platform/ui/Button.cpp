#include "platform/ui/Button.h"

#include "platform/core/ComponentRegistry.h"

namespace sw {

SW_REGISTER_COMPONENT(Button)

void Button::Click() {
  if (IsInteractable()) onClick.Invoke();
}

void Button::OnPointerClick(const PointerEvent&) {
  Click();
}

}  // namespace sw
