#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"
#include "platform/render/Screen.h"
#include "platform/ui/UiSystem.h"

namespace sw {

SW_REGISTER_COMPONENT(Canvas)

void Canvas::Reflect(FieldVisitor& v) {
  v("referenceResolution", referenceResolution);
  v("matchWidthOrHeight", matchWidthOrHeight);
  v("matchShorterSide", matchShorterSide);
  v("scaleWithScreenSize", scaleWithScreenSize);
  v("scaleFactor", scaleFactor);
  v("sortingOrder", sortingOrder);
}

void Canvas::Awake() {
  // The scene's UI system routes touches to the widgets and draws them.
  if (Scene* s = GetScene()) s->GetSystem<UiSystem>();
}

float Canvas::ScaleFactor() const {
  if (!scaleWithScreenSize || referenceResolution.x <= 0 || referenceResolution.y <= 0)
    return scaleFactor > 0 ? scaleFactor : 1.0f;
  if (matchShorterSide)
    return static_cast<float>(std::min(Screen::Width(), Screen::Height())) /
           std::min(referenceResolution.x, referenceResolution.y);
  const float w = std::log2(static_cast<float>(Screen::Width()) / referenceResolution.x);
  const float h = std::log2(static_cast<float>(Screen::Height()) / referenceResolution.y);
  const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  return std::exp2(w + (h - w) * m);
}

}  // namespace sw
