/*
 * Draws outlines with line renderers. A circle is one polyline on the container itself, in its
 * local space, while a box is built from separate child objects whose lines are in world space.
 */
#include "level/LevelDrawing.h"

#include <cmath>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"

namespace sw {

void LevelDrawing::DrawCircle(SceneObject& container, float radius, float lineWidth, Color color,
                              std::shared_ptr<Material> material) {
  LineRenderer* line = container.GetComponent<LineRenderer>();
  // An existing renderer is reused, so drawing again on the same container replaces the circle.
  if (!line) line = container.AddComponent<LineRenderer>();
  line->useWorldSpace = false;
  line->startWidth = line->endWidth = lineWidth;
  line->colorGradient = Gradient::Constant(color);
  if (material) line->material = material;
  std::vector<Vec3> points;
  points.reserve(361);
  // Degree 360 repeats the starting point, which closes the ring; points start at the top and go
  // clockwise.
  for (int i = 0; i <= 360; ++i) {
    const float a = glm::radians(static_cast<float>(i));
    points.emplace_back(std::sin(a) * radius, std::cos(a) * radius, 0);
  }
  line->SetPositions(std::move(points));
}

SceneObject& LevelDrawing::DrawLine(SceneObject& parent, Vec3 start, Vec3 end, Color color, float width,
                                    std::shared_ptr<Material> material) {
  SceneObject* object = parent.GetScene()->CreateObject("Edge", &parent.GetTransform());
  object->GetTransform().SetPosition(Vec3(0));
  LineRenderer* line = object->AddComponent<LineRenderer>();
  line->useWorldSpace = true;
  line->startWidth = line->endWidth = width;
  line->colorGradient = Gradient::Constant(color);
  if (material) line->material = std::move(material);
  // The points are world positions, so moving the parent later doesn't move the line.
  line->SetPositions({start, end});
  return *object;
}

void LevelDrawing::DrawBox(SceneObject& parent, std::shared_ptr<Material> material, Vec3 point, Vec3 extents,
                           Quat orientation, Color color, float width) {
  // Corner i has the sign of bit 0, 1, 2 of i on x, y, z.
  const auto corner = [&](int i) {
    // Corner 5 (bits 0 and 2) is (+, -, +). extents are half sizes, scaled before the rotation so
    // they lie along the box's own axes. Taking only clear bits below draws each of the 12 edges
    // once.
    const Vec3 s((i & 1) ? 1.f : -1.f, (i & 2) ? 1.f : -1.f, (i & 4) ? 1.f : -1.f);
    return point + orientation * (s * extents);
  };
  // Edges join corners that differ in exactly one bit.
  for (int i = 0; i < 8; ++i)
    for (int bit = 1; bit < 8; bit <<= 1)
      if (!(i & bit)) DrawLine(parent, corner(i), corner(i | bit), color, width, material);
}

}  // namespace sw
