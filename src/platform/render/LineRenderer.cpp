/*
 * Turns a list of points into a camera-facing ribbon. BuildGeometry takes the points through
 * WorldPositions, measures them with LengthFractions, and lets AppendRibbon ask for each point's
 * width and colour by index.
 */
#include "platform/render/LineRenderer.h"

#include <algorithm>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"

namespace sw {

SW_REGISTER_COMPONENT(LineRenderer)

void LineRenderer::Reflect(FieldVisitor& v) {
  v("positions", positions);
  v("useWorldSpace", useWorldSpace);
  v("loop", loop);
  v("startWidth", startWidth);
  v("endWidth", endWidth);
  v("colorGradient", colorGradient);
  v("material", material);
}

void LineRenderer::SetPosition(std::size_t index, const Vec3& p) {
  if (index < positions.size()) positions[index] = p;
}

Vec3 LineRenderer::GetPosition(std::size_t index) const {
  // Must come first: with no points, size() - 1 would wrap round to a huge index.
  if (positions.empty()) return Vec3(0);
  return positions[std::min(index, positions.size() - 1)];
}

std::vector<Vec3> LineRenderer::WorldPositions() const {
  std::vector<Vec3> out = positions;
  if (!useWorldSpace) {
    const Mat4& m = GetTransform().LocalToWorldMatrix();
    for (Vec3& p : out) p = Vec3(m * Vec4(p, 1));
  }
  // Closing two points would only retrace their one segment. The copy is made after the transform,
  // so it is already in world space.
  if (loop && out.size() > 2) out.push_back(out.front());
  return out;
}

float LineRenderer::WidthAt(float fraction) const {
  return startWidth + (endWidth - startWidth) * std::clamp(fraction, 0.0f, 1.0f);
}

Color LineRenderer::ColorAt(float fraction) const {
  return colorGradient.Evaluate(std::clamp(fraction, 0.0f, 1.0f));
}

// Keeps running sums, then divides by the total: points at x = 0, 1 and 4 give sums 0, 1, 4 and
// fractions 0, 0.25, 1.
std::vector<float> LengthFractions(const std::vector<Vec3>& points) {
  std::vector<float> out(points.size(), 0.0f);
  float total = 0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    total += glm::length(points[i] - points[i - 1]);
    out[i] = total;
  }
  if (total > 0)
    for (float& f : out) f /= total;
  return out;
}

void LineRenderer::BuildGeometry(const Vec3& viewer, EffectGeometry& out) const {
  const std::vector<Vec3> points = WorldPositions();
  // Measured on the transformed points, closing one included, so indices match and an uneven
  // object scale is accounted for.
  const std::vector<float> fractions = LengthFractions(points);
  AppendRibbon(
      points, [&](std::size_t i) { return WidthAt(fractions[i]); },
      [&](std::size_t i) { return ColorAt(fractions[i]).ToVec4(); }, viewer, out);
}

}  // namespace sw
