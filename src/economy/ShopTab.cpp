/*
 * Ties a page's visibility to the toggle on the same object, at start and on value changes.
 */
#include "economy/ShopTab.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Toggle.h"

namespace sw {

SW_REGISTER_COMPONENT(ShopTab)

void ShopTab::Start() {
  Toggle* toggle = GetComponent<Toggle>();
  if (!toggle) return;
  changed_ = toggle->onValueChanged.Subscribe([this](bool on) { Show(on); }, this);
  // Sets the page without waiting for a change.
  Show(toggle->isOn);
}

void ShopTab::Show(bool shown) {
  if (SceneObject* p = page.Get()) p->SetActive(shown);
}

}  // namespace sw
