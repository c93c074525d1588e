#pragma once
// Outlines drawn in a level: the toss-area circle round the launch point, the end zone's circle or
// box. Each outline is a line renderer on the object it marks (or on new child objects).
#include <memory>

#include "platform/core/Math.h"

namespace sw {

class SceneObject;
struct Material;

class LevelDrawing {
 public:
  LevelDrawing() = delete;
  // Adds a line renderer to `container` drawing a circle of `radius` about its origin in its own
  // x-y plane: 361 points, point i at (sin i°, cos i°, 0) × radius, so the ring closes.
  static void DrawCircle(SceneObject& container, float radius, float lineWidth, Color color,
                         std::shared_ptr<Material> material);
  // The twelve edges of the box of half size `extents` about `point`, turned by `orientation`,
  // each as a new child of `parent` with a two-point line renderer in world space.
  static void DrawBox(SceneObject& parent, std::shared_ptr<Material> material, Vec3 point, Vec3 extents,
                      Quat orientation, Color color, float width);
  // One straight line from `start` to `end` (world points), as a new child of `parent`.
  static SceneObject& DrawLine(SceneObject& parent, Vec3 start, Vec3 end, Color color, float width,
                               std::shared_ptr<Material> material);
};

}  // namespace sw
