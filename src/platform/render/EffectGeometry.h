#pragma once
// The triangles of lines, trails and particles, built on the CPU every frame in world space and
// streamed to the GPU by the renderer.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/core/Math.h"

namespace sw {

struct EffectVertex {
  Vec3 position{0};
  Vec3 normal{0, 0, -1};
  Vec2 uv{0};
  Vec4 color{1};
};

struct EffectGeometry {
  std::vector<EffectVertex> vertices;
  std::vector<std::uint32_t> indices;
  void Clear() {
    vertices.clear();
    indices.clear();
  }
};

// A strip through `points` turned to face `viewer`: two vertices per point, `width(i)` apart
// (world units), coloured `color(i)`; u runs 0..1 along the strip, v across it. Fewer than two
// points add nothing.
void AppendRibbon(std::span<const Vec3> points, const std::function<float(std::size_t)>& width,
                  const std::function<Vec4(std::size_t)>& color, const Vec3& viewer, EffectGeometry& out);

// A square of side `size` centred on `center`, spanned by the viewer's right and up axes.
void AppendBillboard(const Vec3& center, float size, const Vec4& color, const Vec3& right, const Vec3& up,
                     EffectGeometry& out);

}  // namespace sw
