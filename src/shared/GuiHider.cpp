/*
 * Switches a CanvasGroup between hidden and shown by setting opacity and raycast blocking
 * together. The changing methods all obtain the group through FetchGroup, while the queries only
 * read the stored handle.
 */
#include "shared/GuiHider.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/CanvasGroup.h"
#include "shared/UiActions.h"

namespace sw {

SW_REGISTER_COMPONENT(GuiHider)
SW_REGISTER_UI_ACTION(GuiHider, HideCanvas)
SW_REGISTER_UI_ACTION(GuiHider, ShowCanvas)
SW_REGISTER_UI_ACTION(GuiHider, ToggleHidden)

void GuiHider::Awake() {
  FetchGroup();
  if (startHidden) HideCanvas();
}

CanvasGroup* GuiHider::FetchGroup() {
  // Looks up or adds the group again whenever the handle no longer resolves, so callers can use
  // the result unchecked.
  if (CanvasGroup* g = group_.Get()) return g;
  CanvasGroup* g = GetComponent<CanvasGroup>();
  if (!g) g = Object().AddComponent<CanvasGroup>();
  group_ = Handle<CanvasGroup>(g);
  return g;
}

void GuiHider::HideCanvas() {
  CanvasGroup* g = FetchGroup();
  g->alpha = 0;
  g->blocksRaycasts = false;
}

void GuiHider::ShowCanvas() {
  CanvasGroup* g = FetchGroup();
  g->alpha = 1;
  g->blocksRaycasts = true;
}

void GuiHider::ToggleHidden() {
  if (FetchGroup()->alpha != 0) {
    HideCanvas();
  } else {
    ShowCanvas();
  }
}

CanvasGroup* GuiHider::Group() const {
  return group_.Get();
}

bool GuiHider::IsShowing() const {
  // Without a group yet, the answer is false.
  const CanvasGroup* g = group_.Get();
  return g && g->alpha == 1 && g->blocksRaycasts;
}

}  // namespace sw
