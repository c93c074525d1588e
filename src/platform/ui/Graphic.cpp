#include "platform/ui/Graphic.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace sw {

void Graphic::Reflect(FieldVisitor& v) {
  v("color", color);
  v("raycastTarget", raycastTarget);
}

RectTransform* Graphic::GetRectTransform() const {
  return GetComponent<RectTransform>();
}

Color Graphic::DrawColor(float alpha) const {
  return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a * alpha};
}

}  // namespace sw
