#include "platform/mesh/MeshBuilder.h"

#include <cmath>
#include <string>

namespace sw::MeshBuilder {

namespace {

constexpr float kPi = 3.14159265358979f;

// Collects triangles that each own their three vertices, with the face normal on all three.
class FlatWriter {
 public:
  // Counter-clockwise seen from the side the face looks to. A triangle without area (two corners
  // in the same place, as where a ring shrinks to a point) is left out.
  void Triangle(const Vec3& a, const Vec3& b, const Vec3& c, Vec2 ua, Vec2 ub, Vec2 uc) {
    const Vec3 ab = b - a, ac = c - a;
    const Vec3 n = glm::cross(ab, ac);
    // Left out when the sine of the corner angle at `a` is below 1e-6.
    if (glm::dot(n, n) <= 1e-12f * glm::dot(ab, ab) * glm::dot(ac, ac)) return;
    const Vec3 normal = glm::normalize(n);
    const auto base = static_cast<std::uint32_t>(mesh_.positions.size());
    mesh_.positions.insert(mesh_.positions.end(), {a, b, c});
    mesh_.normals.insert(mesh_.normals.end(), {normal, normal, normal});
    mesh_.uvs.insert(mesh_.uvs.end(), {ua, ub, uc});
    mesh_.indices.insert(mesh_.indices.end(), {base, base + 1, base + 2});
  }

  // a → b → c → d counter-clockwise; split along a–c.
  void Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, Vec2 ua, Vec2 ub, Vec2 uc, Vec2 ud) {
    Triangle(a, b, c, ua, ub, uc);
    Triangle(a, c, d, ua, uc, ud);
  }

  Mesh Finish(std::string name, const std::optional<Color>& color) {
    mesh_.name = std::move(name);
    if (color) mesh_.colors.assign(mesh_.positions.size(), color->ToVec4());
    return std::move(mesh_);
  }

 private:
  Mesh mesh_;
};

// Builders work in a frame (a, u, v) with `a` along the chosen axis; this turns it into world
// coordinates. Each mapping is a cyclic permutation, a rotation, so windings keep their sense.
Vec3 Place(Axis axis, float a, Vec2 uv) {
  switch (axis) {
    case Axis::X:
      return {a, uv.x, uv.y};
    case Axis::Y:
      return {uv.y, a, uv.x};
    default:
      return {uv.x, uv.y, a};
  }
}

// A ring of a loft: its position along the axis and its outline in (u, v), counter-clockwise seen
// from +a.
struct Ring {
  float a = 0;
  std::vector<Vec2> outline;
};

// Joins consecutive rings (same point count, `a` not decreasing) with quads, and closes the first
// ring with a cap facing −a and the last with one facing +a. Outlines must be convex (caps are
// fans). wrapU: side texture coordinates run once around the whole ring (round bodies); otherwise
// each side face gets u from 0 to 1 (boxes).
void Loft(const std::vector<Ring>& rings, Axis axis, bool wrapU, FlatWriter& out) {
  const std::size_t count = rings.front().outline.size();
  const float a0 = rings.front().a, a1 = rings.back().a;
  const auto vAt = [&](std::size_t k) {
    return a1 > a0 ? (rings[k].a - a0) / (a1 - a0)
                   : static_cast<float>(k) / static_cast<float>(rings.size() - 1);
  };
  for (std::size_t k = 0; k + 1 < rings.size(); ++k) {
    const float v0 = vAt(k), v1 = vAt(k + 1);
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t j = (i + 1) % count;
      const float u0 = wrapU ? static_cast<float>(i) / count : 0.0f;
      const float u1 = wrapU ? static_cast<float>(i + 1) / count : 1.0f;
      out.Quad(Place(axis, rings[k].a, rings[k].outline[i]), Place(axis, rings[k].a, rings[k].outline[j]),
               Place(axis, rings[k + 1].a, rings[k + 1].outline[j]),
               Place(axis, rings[k + 1].a, rings[k + 1].outline[i]), {u0, v0}, {u1, v0}, {u1, v1}, {u0, v1});
    }
  }

  // Caps, mapped flat over the outline's bounding rectangle.
  const auto cap = [&](const Ring& ring, bool facingPlus) {
    Vec2 lo = ring.outline[0], hi = ring.outline[0];
    for (const Vec2& p : ring.outline) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    const Vec2 extent = glm::max(hi - lo, Vec2(1e-30f));
    const auto uv = [&](std::size_t i) { return (ring.outline[i] - lo) / extent; };
    for (std::size_t i = 1; i + 1 < count; ++i) {
      const std::size_t b = facingPlus ? i : i + 1, c = facingPlus ? i + 1 : i;
      out.Triangle(Place(axis, ring.a, ring.outline[0]), Place(axis, ring.a, ring.outline[b]),
                   Place(axis, ring.a, ring.outline[c]), uv(0), uv(b), uv(c));
    }
  };
  cap(rings.front(), false);
  cap(rings.back(), true);
}

std::vector<Vec2> Circle(float radius, int segments) {
  std::vector<Vec2> points(segments);
  for (int i = 0; i < segments; ++i) {
    const float angle = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
    points[i] = radius * Vec2(std::cos(angle), std::sin(angle));
  }
  return points;
}

// Counter-clockwise rectangle of the given full sizes along u and v.
std::vector<Vec2> Rectangle(Vec2 size) {
  const Vec2 h = size * 0.5f;
  return {{h.x, h.y}, {-h.x, h.y}, {-h.x, -h.y}, {h.x, -h.y}};
}

void Require(bool ok, const char* builder, const std::string& problem) {
  if (!ok) throw MeshError(std::string(builder) + ": " + problem);
}

bool Positive(float v) {
  return std::isfinite(v) && v > 0.0f;
}
bool NonNegative(float v) {
  return std::isfinite(v) && v >= 0.0f;
}

void RequireSegments(int segments, const char* builder) {
  Require(segments >= 3 && segments <= 4096, builder,
          "segments must be between 3 and 4096, got " + std::to_string(segments));
}

Mesh Revolve(const std::vector<LoftSection>& sections, int segments, Axis axis, const char* name,
             const std::optional<Color>& color) {
  std::vector<Ring> rings;
  rings.reserve(sections.size());
  for (const LoftSection& s : sections) rings.push_back({s.x, Circle(s.radius, segments)});
  FlatWriter out;
  Loft(rings, axis, true, out);
  return out.Finish(name, color);
}

}  // namespace

Mesh Box(Vec3 size, std::optional<Color> color) {
  Require(Positive(size.x) && Positive(size.y) && Positive(size.z), "Box",
          "every edge length must be positive");
  Mesh mesh = TaperedBox({size.z, size.x}, {size.z, size.x}, size.y, Axis::Y, color);
  mesh.name = "Box";
  return mesh;
}

Mesh TaperedBox(Vec2 startSize, Vec2 endSize, float length, Axis axis, std::optional<Color> color) {
  Require(Positive(length), "TaperedBox", "length must be positive");
  Require(NonNegative(startSize.x) && NonNegative(startSize.y) && NonNegative(endSize.x) &&
              NonNegative(endSize.y),
          "TaperedBox", "end sizes must not be negative");
  Require((startSize.x > 0 && startSize.y > 0) || (endSize.x > 0 && endSize.y > 0), "TaperedBox",
          "at least one end must have an area");
  FlatWriter out;
  Loft({{-0.5f * length, Rectangle(startSize)}, {0.5f * length, Rectangle(endSize)}}, axis, false, out);
  return out.Finish("TaperedBox", color);
}

Mesh Cylinder(float radius, float length, int segments, Axis axis, std::optional<Color> color) {
  Require(Positive(radius) && Positive(length), "Cylinder", "radius and length must be positive");
  RequireSegments(segments, "Cylinder");
  return Revolve({{-0.5f * length, radius}, {0.5f * length, radius}}, segments, axis, "Cylinder", color);
}

Mesh Cone(float radius, float length, int segments, Axis axis, std::optional<Color> color) {
  Require(Positive(radius) && Positive(length), "Cone", "radius and length must be positive");
  RequireSegments(segments, "Cone");
  return Revolve({{-0.5f * length, radius}, {0.5f * length, 0.0f}}, segments, axis, "Cone", color);
}

Mesh Fuselage(std::span<const LoftSection> sections, int segments, std::optional<Color> color) {
  Require(sections.size() >= 2, "Fuselage",
          "needs at least two rings, got " + std::to_string(sections.size()));
  RequireSegments(segments, "Fuselage");
  bool anyRadius = false;
  for (std::size_t k = 0; k < sections.size(); ++k) {
    Require(std::isfinite(sections[k].x) && NonNegative(sections[k].radius), "Fuselage",
            "ring " + std::to_string(k) + " needs a finite x and a radius of at least 0");
    Require(k == 0 || sections[k].x >= sections[k - 1].x, "Fuselage",
            "ring " + std::to_string(k) + " lies before the ring ahead of it (x must not decrease)");
    anyRadius = anyRadius || sections[k].radius > 0;
  }
  Require(anyRadius, "Fuselage", "every ring has radius 0");
  return Revolve({sections.begin(), sections.end()}, segments, Axis::X, "Fuselage", color);
}

std::vector<LoftSection> CapsuleSections(float length, float radius, int capRings) {
  Require(Positive(length) && Positive(radius) && length >= 2.0f * radius, "CapsuleSections",
          "needs a positive radius and a length of at least twice the radius");
  Require(capRings >= 0 && capRings <= 1024, "CapsuleSections", "capRings must be between 0 and 1024");
  std::vector<LoftSection> rings;
  const float half = 0.5f * length;
  // Rear cap: quarter circle from the tail point (angle 0) to the full radius.
  for (int i = 0; i < capRings; ++i) {
    const float angle = 0.5f * kPi * static_cast<float>(i) / static_cast<float>(capRings);
    rings.push_back({-half + radius * (1.0f - std::cos(angle)), i == 0 ? 0.0f : radius * std::sin(angle)});
  }
  rings.push_back({-half + (capRings > 0 ? radius : 0.0f), radius});
  rings.push_back({half - (capRings > 0 ? radius : 0.0f), radius});
  for (int i = capRings - 1; i >= 0; --i) {
    const float angle = 0.5f * kPi * static_cast<float>(i) / static_cast<float>(capRings);
    rings.push_back({half - radius * (1.0f - std::cos(angle)), i == 0 ? 0.0f : radius * std::sin(angle)});
  }
  return rings;
}

Mesh Wing(const WingShape& shape, std::optional<Color> color) {
  Require(Positive(shape.span) && Positive(shape.rootChord) && NonNegative(shape.tipChord), "Wing",
          "span and root chord must be positive and the tip chord at least 0");
  Require(Positive(shape.thickness) && shape.thickness < 1.0f, "Wing",
          "thickness must be a fraction in (0, 1)");
  Require(std::isfinite(shape.sweep), "Wing", "sweep must be a finite number");
  Require(shape.airfoilPoints >= 2 && shape.airfoilPoints <= 256, "Wing",
          "airfoilPoints must be between 2 and 256");

  // Symmetric four-digit airfoil thickness (closed trailing edge): half-thickness at chord fraction s
  // for greatest thickness t is 5t (0.2969 √s − 0.1260 s − 0.3516 s² + 0.2843 s³ − 0.1036 s⁴).
  // Points are bunched towards both edges (cosine spacing), where the outline curves most.
  const int n = shape.airfoilPoints;
  std::vector<float> s(n), half(n);
  for (int i = 0; i < n; ++i) {
    s[i] = 0.5f * (1.0f - std::cos(kPi * static_cast<float>(i + 1) / static_cast<float>(n + 1)));
    const float x = s[i];
    half[i] = 5.0f * shape.thickness *
              (0.2969f * std::sqrt(x) - 0.1260f * x - 0.3516f * x * x + 0.2843f * x * x * x -
               0.1036f * x * x * x * x);
  }
  // Outline at one span station, counter-clockwise seen from +z: leading edge (+x), upper surface
  // towards the trailing edge, trailing edge, lower surface back to the front.
  const auto outline = [&](float chord, float leadingEdgeX) {
    std::vector<Vec2> points;
    points.reserve(2 * n + 2);
    points.push_back({leadingEdgeX, 0.0f});
    for (int i = 0; i < n; ++i) points.push_back({leadingEdgeX - s[i] * chord, half[i] * chord});
    points.push_back({leadingEdgeX - chord, 0.0f});
    for (int i = n - 1; i >= 0; --i) points.push_back({leadingEdgeX - s[i] * chord, -half[i] * chord});
    return points;
  };
  const float rootLeadingEdge = 0.5f * shape.rootChord;
  const auto station = [&](float z, float fromRoot) {
    const float chord = shape.rootChord + (shape.tipChord - shape.rootChord) * fromRoot;
    return Ring{z, outline(chord, rootLeadingEdge - shape.sweep * fromRoot)};
  };
  std::vector<Ring> rings;
  if (shape.bothSides) {
    rings = {station(-0.5f * shape.span, 1.0f), station(0.0f, 0.0f), station(0.5f * shape.span, 1.0f)};
  } else {
    rings = {station(0.0f, 0.0f), station(shape.span, 1.0f)};
  }
  FlatWriter out;
  Loft(rings, Axis::Z, true, out);
  return out.Finish("Wing", color);
}

Mesh Fin(const FinShape& shape, std::optional<Color> color) {
  Require(Positive(shape.rootChord) && NonNegative(shape.tipChord) && Positive(shape.height) &&
              Positive(shape.thickness),
          "Fin", "root chord, height and thickness must be positive and the tip chord at least 0");
  Require(std::isfinite(shape.sweep), "Fin", "sweep must be a finite number");
  const float rootLeading = 0.5f * shape.rootChord;
  const float tipLeading = rootLeading - shape.sweep;
  // Counter-clockwise seen from +z: root trailing edge, root leading edge, tip leading, tip trailing.
  const std::vector<Vec2> outline = {{-rootLeading, 0.0f},
                                     {rootLeading, 0.0f},
                                     {tipLeading, shape.height},
                                     {tipLeading - shape.tipChord, shape.height}};
  FlatWriter out;
  Loft({{-0.5f * shape.thickness, outline}, {0.5f * shape.thickness, outline}}, Axis::Z, false, out);
  return out.Finish("Fin", color);
}

Mesh Propeller(const PropellerShape& shape, std::optional<Color> color) {
  Require(shape.blades >= 1 && shape.blades <= 64, "Propeller", "blades must be between 1 and 64");
  Require(Positive(shape.radius) && Positive(shape.bladeWidth) && NonNegative(shape.tipWidth) &&
              Positive(shape.bladeThickness) && NonNegative(shape.hubRadius),
          "Propeller",
          "radius, blade width and thickness must be positive, tip width and hub radius at least 0");
  Require(std::isfinite(shape.pitch), "Propeller", "pitch must be a finite number");
  const float root = 0.5f * shape.hubRadius;  // blades start inside the hub
  Require(shape.radius > root, "Propeller", "the radius must reach past the hub");

  Mesh mesh;
  if (shape.hubRadius > 0) {
    Require(Positive(shape.hubLength), "Propeller", "a hub needs a positive length");
    mesh = Cylinder(shape.hubRadius, shape.hubLength, shape.hubSegments, Axis::X);
  }
  const float length = shape.radius - root;
  // A blade along +y: chord along z, thickness along x; twisted about its length, pushed out to
  // its place and turned to its angle around the shaft.
  const Mesh blade = TaperedBox({shape.bladeWidth, shape.bladeThickness},
                                {shape.tipWidth, shape.bladeThickness}, length, Axis::Y);
  for (int i = 0; i < shape.blades; ++i) {
    const float around = 360.0f * static_cast<float>(i) / static_cast<float>(shape.blades);
    const Mat4 place = glm::rotate(Mat4(1.0f), around * kDegToRad, Vec3(1, 0, 0)) *
                       glm::translate(Mat4(1.0f), Vec3(0, root + 0.5f * length, 0)) *
                       glm::rotate(Mat4(1.0f), shape.pitch * kDegToRad, Vec3(0, 1, 0));
    Mesh piece = blade;
    piece.Transform(place);
    mesh.Append(piece);
  }
  mesh.name = "Propeller";
  if (color) mesh.colors.assign(mesh.positions.size(), color->ToVec4());
  return mesh;
}

Mesh Sphere(float radius, int segments, int rings, std::optional<Color> color) {
  Require(Positive(radius), "Sphere", "radius must be positive");
  RequireSegments(segments, "Sphere");
  Require(rings >= 2 && rings <= 4096, "Sphere", "rings must be between 2 and 4096");
  std::vector<LoftSection> sections(rings + 1);
  for (int k = 0; k <= rings; ++k) {
    const float angle = kPi * static_cast<float>(k) / static_cast<float>(rings);
    const bool pole = k == 0 || k == rings;
    sections[k] = {-radius * std::cos(angle), pole ? 0.0f : radius * std::sin(angle)};
  }
  return Revolve(sections, segments, Axis::Y, "Sphere", color);
}

Mesh Grid(Vec2 size, int cellsX, int cellsZ, std::optional<Color> color) {
  Require(Positive(size.x) && Positive(size.y), "Grid", "size must be positive");
  Require(cellsX >= 1 && cellsZ >= 1 && cellsX <= 4096 && cellsZ <= 4096, "Grid",
          "cell counts must be between 1 and 4096");
  FlatWriter out;
  const auto at = [&](int i, int k) {
    const Vec2 uv(static_cast<float>(i) / cellsX, static_cast<float>(k) / cellsZ);
    return std::pair{Vec3((uv.x - 0.5f) * size.x, 0.0f, (uv.y - 0.5f) * size.y), uv};
  };
  for (int k = 0; k < cellsZ; ++k) {
    for (int i = 0; i < cellsX; ++i) {
      // Counter-clockwise seen from +y: +z first, then +x.
      const auto [p0, t0] = at(i, k);
      const auto [p1, t1] = at(i, k + 1);
      const auto [p2, t2] = at(i + 1, k + 1);
      const auto [p3, t3] = at(i + 1, k);
      out.Quad(p0, p1, p2, p3, t0, t1, t2, t3);
    }
  }
  return out.Finish("Grid", color);
}

}  // namespace sw::MeshBuilder
