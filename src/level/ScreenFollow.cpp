/*
 * Each frame, after the updates, turns the target's world position into a canvas position for this
 * widget. Start finds the target once; if it is missing, the widget's first child stays hidden.
 */
#include "level/ScreenFollow.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"

namespace sw {

SW_REGISTER_COMPONENT(ScreenFollow)

void ScreenFollow::Start() {
  if (SceneObject* o = GetScene()->Find(targetPath, true))
    target_ = o->GetHandle();
  else
    Log::Warning("A widget follows '" + targetPath + "', which is not in the scene");
}

void ScreenFollow::LateUpdate() {
  const SceneObject* target = target_.Get();
  const bool shown = target && target->ActiveInHierarchy();
  // Only the child is switched, so this object stays active and can show it again.
  if (GetTransform().ChildCount() > 0) {
    SceneObject& body = GetTransform().GetChild(0)->Object();
    if (body.ActiveSelf() != shown) body.SetActive(shown);
  }
  if (!camera_.Get()) camera_ = Handle<Camera>(Camera::Main());
  const Camera* camera = camera_.Get();
  RectTransform* rect = Object().GetComponent<RectTransform>();
  if (!shown || !camera || !rect) return;
  const Vec3 screen = camera->WorldToScreenPoint(target->GetTransform().Position());
  const float scale = rect->ScaleFactor() > 0 ? rect->ScaleFactor() : 1;
  rect->anchorMin = rect->anchorMax = Vec2(0, 0);
  // Pixels become canvas units: 300 px at scale 2 is 150, plus an offset of 10 gives 160.
  rect->anchoredPosition = Vec2(screen) / scale + screenOffset;
}

}  // namespace sw
