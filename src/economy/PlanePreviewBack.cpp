/*
 * Matches the back button's visibility to the plane shop's preview state after each update, and
 * ends the preview on a press.
 */
#include "economy/PlanePreviewBack.h"

#include "economy/PremadePlaneButtonCreator.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"

namespace sw {

SW_REGISTER_COMPONENT(PlanePreviewBack)

namespace {
// Searched for at each call, so no pointer to the shop is held; null without a scene or a shop.
PremadePlaneButtonCreator* ShopOf(const Component& c) {
  const Scene* scene = c.GetScene();
  return scene ? scene->FindComponent<PremadePlaneButtonCreator>(true) : nullptr;
}
}  // namespace

void PlanePreviewBack::Start() {
  if (Button* b = backButton.Get()) {
    Listen(b->onClick, [this] {
      if (PremadePlaneButtonCreator* shop = ShopOf(*this); shop && shop->IsPreviewing()) shop->EndPreview();
    });
    b->Object().SetActive(false);
  }
}

void PlanePreviewBack::LateUpdate() {
  Button* b = backButton.Get();
  if (!b) return;
  const PremadePlaneButtonCreator* shop = ShopOf(*this);
  const bool shown = shop && shop->IsPreviewing();
  // Compared first, so SetActive runs only when the state changes.
  if (b->Object().ActiveSelf() != shown) b->Object().SetActive(shown);
}

}  // namespace sw
