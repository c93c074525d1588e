#include "platform/ui/CanvasGroup.h"

#include <algorithm>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"

namespace sw {

SW_REGISTER_COMPONENT(CanvasGroup)

void CanvasGroup::Reflect(FieldVisitor& v) {
  v("alpha", alpha);
  v("interactable", interactable);
  v("blocksRaycasts", blocksRaycasts);
  v("ignoreParentGroups", ignoreParentGroups);
}

CanvasGroup::State CanvasGroup::Of(const SceneObject& object) {
  State s;
  for (const SceneObject* o = &object; o; o = o->Parent()) {
    bool stop = false;
    // The object's components walked in place (GetComponents would build a list: every button
    // asks this every frame).
    for (const auto& component : o->Components()) {
      const auto* g = dynamic_cast<const CanvasGroup*>(component.get());
      if (!g || !g->Enabled()) continue;
      s.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
      s.interactable = s.interactable && g->interactable;
      s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
      stop = stop || g->ignoreParentGroups;
    }
    if (stop) break;
  }
  return s;
}

}  // namespace sw
