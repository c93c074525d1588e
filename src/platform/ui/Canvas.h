#pragma once
// The root of a widget tree. It covers the screen and scales its widgets so that a layout made for
// the reference resolution fits any screen, as a phone UI must:
//   scale = 2^lerp(log2(screenW / refW), log2(screenH / refH), matchWidthOrHeight)
// (0 follows the width, 1 the height, 0.5 a compromise), or with matchShorterSide
//   scale = min(screenW, screenH) / min(refW, refH)
// so that a layout holds its finger-sized controls from 4:3 to 21:9. Without scaleWithScreenSize the
// scale is the fixed scaleFactor. A root canvas covers the screen, but lays its children out in the
// screen's safe area (Screen::SafeInsets) unless a child asks for the whole screen
// (RectTransform::ignoreSafeArea, for backgrounds). Canvases draw in increasing sortingOrder (then scene
// order); the last drawn receives touches first.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"

namespace sw {

class Canvas : public Component {
 public:
  SW_COMPONENT(Canvas)

  Vec2 referenceResolution{1280, 720};  // canvas units across the screen at the reference size
  float matchWidthOrHeight = 0.5f;      // 0 width … 1 height
  bool matchShorterSide = false;        // scale by the shorter side instead of the match above
  bool scaleWithScreenSize = true;
  float scaleFactor = 1;  // pixels per canvas unit when not scaling with the screen
  int sortingOrder = 0;

  void Reflect(FieldVisitor& v) override;
  void Awake() override;

  // Screen pixels per canvas unit.
  float ScaleFactor() const;
};

}  // namespace sw
