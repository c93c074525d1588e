/*
 * Appends camera-facing strips and squares to a shared vertex and index list. Both functions
 * offset their indices by the vertices already there, so many effects can gather in one
 * EffectGeometry until it is cleared.
 */
#include "platform/render/EffectGeometry.h"

#include <cmath>

namespace sw {
namespace {
// Some unit vector perpendicular to `v` (for strips seen exactly end-on).
Vec3 AnyPerpendicular(const Vec3& v) {
  // A cross product with a nearly parallel axis shrinks towards zero, so a mostly vertical v is
  // crossed with x instead of y.
  const Vec3 other = std::fabs(v.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
  return SafeNormalize(glm::cross(v, other));
}
}  // namespace

void AppendRibbon(std::span<const Vec3> points, const std::function<float(std::size_t)>& width,
                  const std::function<Vec4(std::size_t)>& color, const Vec3& viewer, EffectGeometry& out) {
  const std::size_t n = points.size();
  if (n < 2) return;
  const auto base = static_cast<std::uint32_t>(out.vertices.size());
  for (std::size_t i = 0; i < n; ++i) {
    const Vec3& p = points[i];
    // Inner points take their direction from both neighbours, which smooths the bends; the two
    // ends use themselves in place of the missing neighbour.
    const Vec3 prev = points[i == 0 ? 0 : i - 1];
    const Vec3 next = points[i + 1 < n ? i + 1 : n - 1];
    Vec3 tangent = SafeNormalize(next - prev);
    // Coincident points give no direction, so any fixed one keeps the strip's width from
    // collapsing.
    if (tangent == Vec3(0)) tangent = Vec3(1, 0, 0);
    const Vec3 toViewer = SafeNormalize(viewer - p);
    Vec3 side = SafeNormalize(glm::cross(tangent, toViewer));
    if (side == Vec3(0)) side = AnyPerpendicular(tangent);
    const float half = width(i) * 0.5f;
    const Vec4 c = color(i);
    const float u = static_cast<float>(i) / static_cast<float>(n - 1);
    out.vertices.push_back({p + side * half, toViewer, {u, 0}, c});
    out.vertices.push_back({p - side * half, toViewer, {u, 1}, c});
  }
  // Each pair of neighbouring points makes one quad of two triangles. With base 10 and i = 1, a is
  // 12 and the triangles are 12, 13, 14 and 13, 15, 14.
  for (std::uint32_t i = 0; i + 1 < n; ++i) {
    const std::uint32_t a = base + 2 * i;
    out.indices.insert(out.indices.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
  }
}

void AppendBillboard(const Vec3& center, float size, const Vec4& color, const Vec3& right, const Vec3& up,
                     EffectGeometry& out) {
  const auto base = static_cast<std::uint32_t>(out.vertices.size());
  const Vec3 r = right * (size * 0.5f), u = up * (size * 0.5f);
  // With right = +x and up = +y this is −z, back towards a viewer looking along +z.
  const Vec3 normal = SafeNormalize(glm::cross(up, right));
  out.vertices.push_back({center - r - u, normal, {0, 0}, color});
  out.vertices.push_back({center + r - u, normal, {1, 0}, color});
  out.vertices.push_back({center + r + u, normal, {1, 1}, color});
  out.vertices.push_back({center - r + u, normal, {0, 1}, color});
  out.indices.insert(out.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace sw
