#pragma once
// A line through a list of points (aiming guides, launch arcs, wind streaks), drawn as a strip
// that always faces the camera. Its width goes linearly from startWidth to endWidth and its
// colour follows colorGradient, both by the fraction of the line's length from the first point.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflect.h"
#include "platform/render/EffectGeometry.h"
#include "platform/render/Gradient.h"
#include "platform/render/Material.h"

namespace sw {

class LineRenderer : public Component {
 public:
  SW_COMPONENT(LineRenderer)

  std::vector<Vec3> positions;
  bool useWorldSpace = true;  // false: positions are in the object's own space
  bool loop = false;          // joins the last point back to the first
  float startWidth = 0.1f;    // world units
  float endWidth = 0.1f;
  Gradient colorGradient;              // empty: white
  std::shared_ptr<Material> material;  // none: "Unlit", blended

  void Reflect(FieldVisitor& v) override;

  std::size_t PositionCount() const { return positions.size(); }
  void SetPositions(std::vector<Vec3> points) { positions = std::move(points); }
  // Out-of-range indices are ignored when setting and clamped when reading (empty: origin).
  void SetPosition(std::size_t index, const Vec3& p);
  Vec3 GetPosition(std::size_t index) const;

  // The points in world space, the first repeated at the end when looping.
  std::vector<Vec3> WorldPositions() const;
  // Width and colour at a fraction of the length (0 = first point, 1 = last).
  float WidthAt(float fraction) const;
  Color ColorAt(float fraction) const;

  // Adds the strip, facing `viewer`, to `out` (world space).
  void BuildGeometry(const Vec3& viewer, EffectGeometry& out) const;
};

// Fractions of the total length at each point of a polyline (0 at the first, 1 at the last; all
// 0 when the line has no length).
std::vector<float> LengthFractions(const std::vector<Vec3>& points);

}  // namespace sw
