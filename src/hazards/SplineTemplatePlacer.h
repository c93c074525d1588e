#pragma once
// A level-building aid: lays copies of a template along a curve of height over distance — a
// fence over a hill, a row of rocks, rings on an arc. Generate() makes a container object at the
// placer's position and puts into it, for t from the curve's first key to its last in steps of
// objectSize, splineWidth × splineHeight copies at (x + t, y + curve(t) − objectSize·j,
// z + objectSize·i). With alignTemplateWithNormal each copy's up axis follows the curve's normal.
// Setting `generate` asks for one Generate() on the next frame (a designer's switch); a scene
// may also set it so that the row is laid when the level loads.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Curve.h"
#include "platform/core/Math.h"
#include "platform/core/Reflect.h"

namespace sw {

class SplineTemplatePlacer : public Component {
 public:
  SW_COMPONENT(SplineTemplatePlacer)

  Curve placementCurve{{0.0f, 0.0f}, {20.0f, 0.0f}};  // height over distance, world units
  float objectSize = 1;  // spacing along the curve and across, world units; 0 or less: nothing
  int splineWidth = 1;   // copies across (along z) at each step
  int splineHeight = 1;  // copies down (along −y) at each step
  Vec3 templateScale{1};
  std::string templateToInstantiate;  // template path, e.g. "Templates/Scenery/FencePost"
  bool alignTemplateWithNormal = false;
  bool generate = false;

  void Reflect(FieldVisitor& v) override {
    v("placementCurve", placementCurve);
    v("objectSize", objectSize);
    v("splineWidth", splineWidth);
    v("splineHeight", splineHeight);
    v("templateScale", templateScale);
    v("templateToInstantiate", templateToInstantiate);
    v("alignTemplateWithNormal", alignTemplateWithNormal);
    v("generate", generate);
  }
  void Update() override;

  // Lays the copies; returns the container (nullptr when nothing could be laid: no template, a
  // spacing of 0 or less, or a curve that spans no distance).
  SceneObject* Generate();
  // Unit normal (−1, 1/k) of the slope k between two points, turned so that y is not negative:
  // (0, 1) where the slope is flat, (−1, 0) where it is vertical, never NaN. At most 10000 steps
  // are laid.
  static Vec2 CalculateNormal(Vec2 currentXY, Vec2 previousXY);
};

}  // namespace sw
