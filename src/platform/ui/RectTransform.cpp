/*
 * Works out where a UI rectangle lies by walking up its parents, starting from the screen or its
 * safe area. Positions and sizes are in canvas units, and ScreenRect multiplies them by the root
 * canvas's scale to get pixels. Placements are computed anew on each call, while the root canvas
 * is cached until the structure version moves. The setters at the end write only anchors, position
 * and size, which the next query picks up.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"

namespace sw {

SW_REGISTER_COMPONENT(RectTransform)

void RectTransform::Reflect(FieldVisitor& v) {
  v("anchorMin", anchorMin);
  v("anchorMax", anchorMax);
  v("pivot", pivot);
  v("anchoredPosition", anchoredPosition);
  v("sizeDelta", sizeDelta);
  v("ignoreSafeArea", ignoreSafeArea);
}

// Ancestors without a RectTransform are skipped, so plain grouping objects do not affect the
// layout.
RectTransform* RectTransform::ParentRect() const {
  for (SceneObject* o = Object().Parent(); o; o = o->Parent())
    if (auto* r = o->GetComponent<RectTransform>()) return r;
  return nullptr;
}

Canvas* RectTransform::RootCanvas() const {
  // Adding or removing a canvas, or moving an object, moves the structure counter.
  if (rootVersion_ == StructureVersion()) return rootCanvas_;
  Canvas* found = nullptr;
  // Goes on to the top and keeps the last canvas found, so the outermost one wins over nested
  // ones. The search includes this object, and a result of none is cached too.
  for (const SceneObject* o = &Object(); o; o = o->Parent())
    if (auto* c = o->GetComponent<Canvas>()) found = c;
  rootCanvas_ = found;
  rootVersion_ = StructureVersion();
  return found;
}

float RectTransform::ScaleFactor() const {
  const Canvas* c = RootCanvas();
  return c ? c->ScaleFactor() : 1.0f;
}

RectTransform::Placement RectTransform::ScreenPlacement(float scale) {
  Placement out;
  // Pixels become canvas units: 1080 pixels at a scale of 2 are 540 units.
  out.layout = {0, 0, static_cast<float>(Screen::Width()) / scale,
                static_cast<float>(Screen::Height()) / scale};
  out.canvas = out.layout;
  return out;
}

RectTransform::Placement RectTransform::SafePlacement(float scale) {
  Placement out;
  out.layout = {static_cast<float>(Screen::SafeX()) / scale, static_cast<float>(Screen::SafeY()) / scale,
                static_cast<float>(Screen::SafeWidth()) / scale,
                static_cast<float>(Screen::SafeHeight()) / scale};
  out.canvas = out.layout;
  return out;
}

// The root canvas takes the whole screen and disregards its own anchors. Rectangles directly under
// it are placed in the safe area unless ignoreSafeArea is set; deeper ones recurse into their
// parent, so the cost grows with depth.
RectTransform::Placement RectTransform::ComputePlacement() const {
  Canvas* root = RootCanvas();
  if (root && &root->Object() == &Object()) return ScreenPlacement(root->ScaleFactor());  // covers the screen
  const RectTransform* parent = ParentRect();
  Placement p;
  if (parent && root && &parent->Object() == &root->Object()) {
    p = ignoreSafeArea ? ScreenPlacement(root->ScaleFactor()) : SafePlacement(root->ScaleFactor());
  } else if (parent) {
    p = parent->ComputePlacement();
  } else {
    p.layout = ScreenPlacement(ScaleFactor()).layout;
  }
  return PlaceIn(p);
}

Rect RectTransform::CanvasRect() const {
  return ComputePlacement().canvas;
}

Rect RectTransform::ScreenRect() const {
  const Rect c = CanvasRect();
  const float s = ScaleFactor();
  return {c.x * s, c.y * s, c.width * s, c.height * s};
}

Vec2 RectTransform::Size() const {
  return ComputePlacement().layout.Size();
}

Vec2 RectTransform::ScreenToLocal(Vec2 screenPoint) const {
  const Rect r = ScreenRect();
  // Measured from the rectangle's minimum corner: at a scale of 2, a point 40 pixels to the right
  // of it gives 20.
  return (screenPoint - r.Min()) / ScaleFactor();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  const RectTransform* parent = ParentRect();
  float parentSize;
  if (parent) {
    parentSize = parent->Size()[axis];
  } else {
    parentSize = (axis == 0 ? static_cast<float>(Screen::Width()) : static_cast<float>(Screen::Height())) /
                 ScaleFactor();
  }
  // Anchors that span part of the parent already supply that much size, and sizeDelta holds the
  // rest. For a size of 250 with anchors 0 to 0.5 in a parent of 400, it becomes 250 - 200 = 50.
  sizeDelta[axis] = size - (anchorMax[axis] - anchorMin[axis]) * parentSize;
}

void RectTransform::PlaceInParent(Vec2 topLeft, Vec2 size) {
  anchorMin = anchorMax = Vec2(0);
  sizeDelta = size;
  // The position refers to the pivot, not the corner: a top left of (10, 20), size (100, 40) and
  // pivot (0.5, 0.5) give (60, 40).
  anchoredPosition = topLeft + pivot * size;
}

void RectTransform::StretchToParent() {
  anchorMin = Vec2(0);
  anchorMax = Vec2(1);
  // With the anchors on opposite corners, a zero sizeDelta means exactly the parent's size.
  sizeDelta = Vec2(0);
  anchoredPosition = Vec2(0);
}

}  // namespace sw
