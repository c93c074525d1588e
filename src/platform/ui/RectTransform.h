#pragma once
// The rectangle of a widget, laid out against its parent's rectangle.
//
// All layout values are canvas units (see Canvas: a reference-resolution pixel, scaled to the real
// screen) with y growing downwards, like screen positions: anchor (0, 0) is the parent's top-left
// corner, (1, 1) its bottom-right.
//   - anchorMin / anchorMax pick a point or a stretch of the parent's rectangle;
//   - sizeDelta is the size beyond the anchors' stretch (the whole size when the anchors meet);
//   - pivot is the point of the widget, 0..1 in its own rectangle, that sits at the anchors'
//     pivot point plus anchoredPosition. Scaling (the object's local scale x, y) is about the pivot.
// So along each axis, with P the parent's rectangle:
//   a0 = P.min + anchorMin·P.size,  a1 = P.min + anchorMax·P.size
//   size = (a1 − a0) + sizeDelta,   min = a0 + (a1 − a0)·pivot + anchoredPosition − size·pivot
//
// The parent rectangle is the nearest ancestor's RectTransform; an object with a Canvas and no
// canvas above it fills the screen, and its children are laid out in the screen's safe area
// (unless ignoreSafeArea: a background that fills the whole screen). Rectangles are computed when
// asked for, from the current values, so they are right at once after a change.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/UiTypes.h"

namespace sw {

class Canvas;

class RectTransform : public Component {
 public:
  SW_COMPONENT(RectTransform)

  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};  // canvas units from the anchors' pivot point
  Vec2 sizeDelta{100, 100};     // canvas units; typical button 240 × 80
  bool ignoreSafeArea = false;  // a child of a root canvas laid out against the whole screen

  void Reflect(FieldVisitor& v) override;

  // The rectangle in canvas units, from the root canvas's top-left corner, scaling included.
  Rect CanvasRect() const;
  // The rectangle on the screen, in pixels.
  Rect ScreenRect() const;
  // The size before scaling, in canvas units.
  Vec2 Size() const;

  RectTransform* ParentRect() const;
  // The outermost canvas above (or on) this object, or nullptr.
  Canvas* RootCanvas() const;
  // Screen pixels per canvas unit: the root canvas's scale (1 without a canvas).
  float ScaleFactor() const;

  // A screen point as 0..1 inside this rectangle (outside gives values beyond that range).
  Vec2 NormalizedPoint(Vec2 screenPoint) const { return ScreenRect().Normalized(screenPoint); }
  // A screen point in canvas units relative to the rectangle's top-left corner.
  Vec2 ScreenToLocal(Vec2 screenPoint) const;

  // Makes the size along an axis (0 x, 1 y) `size` canvas units, keeping the anchors.
  void SetSizeWithCurrentAnchors(int axis, float size);
  // Anchors both at the parent's top-left and the rectangle's top-left corner at `topLeft`
  // (canvas units from the parent's top-left) with the given size: how layout groups place children.
  void PlaceInParent(Vec2 topLeft, Vec2 size);
  // Anchors stretched over the whole parent with no margins.
  void StretchToParent();

  // Layout in the parent's unscaled space and the map from that space to canvas units.
  struct Placement {
    Rect layout;       // before scaling
    Vec2 mapScale{1};  // canvas = layout point · mapScale + mapOffset, for this object's children
    Vec2 mapOffset{0};
    Rect canvas;  // the final rectangle in canvas units
  };
  Placement ComputePlacement() const;
  // This rectangle placed inside its parent's placement (what ComputePlacement does once the
  // parent's is known; the UI walks its trees top-down with it).
  Placement PlaceIn(const Placement& parent) const;
  // The placement of a root canvas: the whole screen at `scale` pixels per canvas unit.
  static Placement ScreenPlacement(float scale);
  // What a root canvas's children are laid out in: the screen's safe area.
  static Placement SafePlacement(float scale);

 private:
  // The root canvas, found again only when the scenes' structure changed.
  mutable Canvas* rootCanvas_ = nullptr;
  mutable std::uint64_t rootVersion_ = ~std::uint64_t{0};
};

// Inline: the UI's tree walk places every widget with it on each hit test.
inline RectTransform::Placement RectTransform::PlaceIn(const Placement& p) const {
  Placement out;
  const Vec2 pmin = p.layout.Min(), psize = p.layout.Size();
  const Vec2 a0 = pmin + anchorMin * psize;
  const Vec2 a1 = pmin + anchorMax * psize;
  const Vec2 size = (a1 - a0) + sizeDelta;
  const Vec2 pivotPoint = a0 + (a1 - a0) * pivot + anchoredPosition;
  const Vec2 min = pivotPoint - size * pivot;
  out.layout = {min.x, min.y, size.x, size.y};
  // Own scale about the pivot, then the parent's map: q -> (q·s + P(1 − s))·a + b.
  const Vec3& local = Object().GetTransform().LocalScale();
  const Vec2 s(local.x, local.y);
  out.mapScale = s * p.mapScale;
  out.mapOffset = pivotPoint * (Vec2(1) - s) * p.mapScale + p.mapOffset;
  const Vec2 cmin = min * out.mapScale + out.mapOffset;
  const Vec2 cmax = (min + size) * out.mapScale + out.mapOffset;
  out.canvas = Rect::FromMinMax(glm::min(cmin, cmax), glm::max(cmin, cmax));
  return out;
}

}  // namespace sw
