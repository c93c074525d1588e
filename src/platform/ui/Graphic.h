#pragma once
// Something a widget shows: a coloured picture or a text. Graphics are what touches hit: a graphic
// with raycastTarget set catches the touches that fall on its rectangle (see UiSystem).
//
// The colour drawn is color × tint (set by buttons and toggles for their pressed and disabled
// looks) × the alpha of the canvas groups above.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/UiTypes.h"

namespace sw {

class UiPainter;
class RectTransform;

// What a graphic needs to draw itself this frame.
struct DrawInfo {
  Rect rect;        // screen pixels
  float scale = 1;  // pixels per canvas unit
  float alpha = 1;  // canvas groups' alpha
};

class Graphic : public Component {
 public:
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;  // false: touches pass through this graphic

  void Reflect(FieldVisitor& v) override;

  RectTransform* GetRectTransform() const;
  // Multiplies the colour; set by selectables each frame.
  void SetTint(const Color& tint) { tint_ = tint; }
  const Color& Tint() const { return tint_; }
  // color × tint × alpha, as drawn.
  Color DrawColor(float alpha) const;

  virtual void Draw(UiPainter& painter, const DrawInfo& info) = 0;

 private:
  Color tint_{1, 1, 1, 1};
};

}  // namespace sw
