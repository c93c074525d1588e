/*
 * Checks the shapes that MeshBuilder makes, mostly by measuring the finished mesh instead of
 * comparing vertex lists. A table of cases runs through one parameterised test, which looks at
 * validity, flat normals and uv range, then hands closed shapes to the two helpers for edge
 * pairing and signed volume. Separate tests cover what those measurements can't tell: which axis a
 * size belongs to, where a wing's edges lie, how far a propeller reaches, vertex colours, and the
 * exceptions thrown for bad arguments.
 */
#include "platform/mesh/MeshBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <tuple>

namespace sw {
namespace {

// A real expected volume here is positive, so -1 can't be mistaken for one.
constexpr float kUnchecked = -1.0f;

// Signed volume by the divergence theorem: positive exactly when a closed surface's windings
// (and so, for flat normals, its normals) point outwards.
double SignedVolume(const Mesh& m) {
  // Summed in double, since large terms of opposite sign cancel and float would lose digits the
  // tolerance needs.
  double v = 0;
  for (std::size_t t = 0; t < m.indices.size(); t += 3) {
    const glm::dvec3 a(m.positions[m.indices[t]]), b(m.positions[m.indices[t + 1]]),
        c(m.positions[m.indices[t + 2]]);
    // Signed volume of the tetrahedron between the triangle and the origin. Over a closed surface
    // the parts outside the solid cancel, so it doesn't matter where the origin lies; over an open
    // sheet the sum would depend on it.
    v += glm::dot(a, glm::cross(b, c)) / 6.0;
  }
  return v;
}

// "" when every directed edge between welded positions is met exactly once and its reverse
// exactly once: the surface is closed and all its triangles are wound the same way round.
std::string ClosedSurfaceProblem(const Mesh& m) {
  // Flat shading gives each face its own vertices, so neighbours can be matched by position alone.
  // The match is exact: corners that differ by one rounding step count as different points and
  // show up as an open edge.
  std::map<std::tuple<float, float, float>, int> weld;
  const auto id = [&](std::uint32_t i) {
    const Vec3 p = m.positions[i];
    // The size is read before the insertion, so new positions are numbered 0, 1, 2 and so on. For
    // a known position emplace changes nothing and gives back the entry with its first number.
    return weld.emplace(std::tuple{p.x, p.y, p.z}, static_cast<int>(weld.size())).first->second;
  };
  std::map<std::pair<int, int>, int> edges;
  for (std::size_t t = 0; t < m.indices.size(); t += 3) {
    // The corners wrap round: triangle 0, 1, 2 adds the edges 0->1, 1->2 and 2->0. A neighbour
    // wound the same way crosses a shared edge in the opposite direction.
    for (int k = 0; k < 3; ++k) ++edges[{id(m.indices[t + k]), id(m.indices[t + (k + 1) % 3])}];
  }
  for (const auto& [edge, count] : edges) {
    const auto reverse = edges.find({edge.second, edge.first});
    // A count of 2 means overlapping faces or one triangle flipped against its neighbour; a
    // reverse that isn't there means a hole.
    if (count != 1 || reverse == edges.end() || reverse->second != 1) {
      return "edge " + std::to_string(edge.first) + "->" + std::to_string(edge.second) + " is used " +
             std::to_string(count) + " times, its reverse " +
             std::to_string(reverse == edges.end() ? 0 : reverse->second);
    }
  }
  return "";
}

struct BuilderCase {
  const char* name;
  // Called inside the test body, so a builder that throws fails its own case and not the setting
  // up of the table.
  std::function<Mesh()> build;
  bool closed;
  float volume;  // expected enclosed volume, or kUnchecked
};

class Builders : public testing::TestWithParam<BuilderCase> {};

// The order matters: validity comes first because the loop below uses the indices unchecked, and
// the sizes of normals and uvs are asserted before either is indexed.
TEST_P(Builders, GiveValidFlatShadedMeshesFacingOutwards) {
  const BuilderCase& c = GetParam();
  const Mesh m = c.build();
  ASSERT_TRUE(m.IsValid()) << m.Problem();
  ASSERT_FALSE(m.Empty());
  ASSERT_EQ(m.normals.size(), m.VertexCount());
  ASSERT_EQ(m.uvs.size(), m.VertexCount());
  EXPECT_TRUE(m.colors.empty());
  for (std::size_t t = 0; t < m.indices.size(); t += 3) {
    const std::uint32_t a = m.indices[t], b = m.indices[t + 1], cc = m.indices[t + 2];
    const Vec3 face = FaceNormal(m.positions[a], m.positions[b], m.positions[cc]);
    // A triangle without area has no direction to compare normals with. Shapes that taper to a
    // point must therefore leave out the collapsed triangles.
    ASSERT_NE(face, Vec3(0)) << "triangle " << t / 3 << " has no area";
    for (const std::uint32_t i : {a, b, cc}) {
      // Flat: each corner carries the face normal of the winding.
      ASSERT_NEAR(glm::dot(m.normals[i], face), 1.0f, 1e-4f) << "triangle " << t / 3;
      ASSERT_TRUE(m.uvs[i].x >= 0 && m.uvs[i].x <= 1 && m.uvs[i].y >= 0 && m.uvs[i].y <= 1)
          << "uv " << m.uvs[i].x << ", " << m.uvs[i].y;
    }
  }
  // The edge check shows that the windings agree with each other, but a shape turned wholly inside
  // out would pass it. The sign of the volume settles which way they face.
  if (c.closed) {
    EXPECT_EQ(ClosedSurfaceProblem(m), "");
    EXPECT_GT(SignedVolume(m), 0.0) << "normals point inwards";
  }
  if (c.volume != kUnchecked) {
    // The tolerance is mostly relative: a volume of 6 may be off by about 0.0006.
    EXPECT_NEAR(SignedVolume(m), c.volume, 1e-4 * c.volume + 1e-6);
  }
}

const float kOctagonArea = 4.0f * std::sin(3.14159265f / 4.0f);  // regular 8-gon of radius 1: n/2 sin(2π/n)
// About 2.598. The cone below has height 3, so its volume, area × 3 / 3, is this number itself.
const float kHexagonArea = 3.0f * std::sin(3.14159265f / 3.0f);

INSTANTIATE_TEST_SUITE_P(
    MeshBuilder, Builders,
    testing::Values(
        BuilderCase{"Box",
                    [] {
                      // 1 × 2 × 3 = 6.
                      return MeshBuilder::Box({1, 2, 3});
                    },
                    true, 6.0f},
        BuilderCase{"TaperedBox",
                    [] {
                      // The ends measure 2 × 1 = 2 and 1 × 0.5 = 0.5, and the root of their
                      // product is 1, so the volume is 2/3 × 3.5, about 2.33.
                      return MeshBuilder::TaperedBox({2, 1}, {1, 0.5f}, 2, Axis::X);
                    },
                    true,
                    // frustum: h/3 (A1 + A2 + √(A1 A2))
                    2.0f / 3.0f * (2.0f + 0.5f + 1.0f)},
        BuilderCase{"Pyramid",
                    [] {
                      // The far end shrinks to a point: base 4 × height 3 / 3 = 4.
                      return MeshBuilder::TaperedBox({2, 2}, {0, 0}, 3, Axis::Z);
                    },
                    true, 4.0f},
        BuilderCase{"Wedge",
                    [] {
                      // One side shrinks to nothing while the other stays 1, which leaves a ridge.
                      // The section area falls evenly from 1 to 0, so the volume is 0.5; the
                      // frustum formula would give 1/3, as it holds only for ends of the same
                      // proportions.
                      return MeshBuilder::TaperedBox({1, 1}, {0, 1}, 1, Axis::Y);
                    },
                    true, 0.5f},
        BuilderCase{"Cylinder", [] { return MeshBuilder::Cylinder(1, 2, 8, Axis::Y); }, true,
                    2 * kOctagonArea},
        BuilderCase{"Cone", [] { return MeshBuilder::Cone(1, 3, 6, Axis::X); }, true, kHexagonArea},
        BuilderCase{"Fuselage",
                    [] {
                      // Awkward on purpose in three ways: it starts at a point, steps from 0.3 to
                      // 0.25 at the same station 0, and ends at 0.1, where a cap is needed to
                      // close it.
                      const MeshBuilder::LoftSection rings[] = {
                          {-1, 0}, {-0.8f, 0.2f}, {0, 0.3f}, {0, 0.25f}, {1, 0.1f}};
                      return MeshBuilder::Fuselage(rings, 7);
                    },
                    true, kUnchecked},
        BuilderCase{"Capsule",
                    [] { return MeshBuilder::Fuselage(MeshBuilder::CapsuleSections(3, 0.4f, 3), 10); }, true,
                    kUnchecked},
        BuilderCase{"Wing", [] { return MeshBuilder::Wing({}); }, true, kUnchecked},
        BuilderCase{"SweptOneSidedWing",
                    [] {
                      // No chord at the tip and no second half: the tip's triangles collapse, and
                      // the root needs a face of its own for the surface to be closed.
                      MeshBuilder::WingShape s;
                      s.sweep = 0.4f;
                      s.tipChord = 0;
                      s.bothSides = false;
                      s.airfoilPoints = 3;
                      return MeshBuilder::Wing(s);
                    },
                    true, kUnchecked},
        BuilderCase{"Fin", [] { return MeshBuilder::Fin({}); }, true, (1.0f + 0.5f) / 2 * 0.8f * 0.04f},
        BuilderCase{"TriangularFin",
                    [] {
                      // Mean chord (1 + 0) / 2 = 0.5, times height 0.8 and thickness 0.04, gives
                      // 0.016.
                      MeshBuilder::FinShape s;
                      s.tipChord = 0;
                      return MeshBuilder::Fin(s);
                    },
                    true, 0.5f * 0.8f * 0.04f},
        BuilderCase{"Propeller", [] { return MeshBuilder::Propeller({}); }, true, kUnchecked},
        BuilderCase{"Sphere", [] { return MeshBuilder::Sphere(1, 8, 5); }, true, kUnchecked},
        BuilderCase{"Grid",
                    [] {
                      // A single sheet whose border edges have no reverse, so it can't pass as
                      // closed.
                      return MeshBuilder::Grid({2, 3}, 4, 2);
                    },
                    false, kUnchecked}),
    [](const testing::TestParamInfo<BuilderCase>& row) { return std::string(row.param.name); });

// 4 × 2 cells of two triangles each make 16. The size 2 by 3 is centred on the origin, hence ±1 in
// x and ±1.5 in z.
TEST(MeshBuilder, GridFacesUpAndCoversItsSize) {
  const Mesh m = MeshBuilder::Grid({2, 3}, 4, 2);
  EXPECT_EQ(m.TriangleCount(), 16u);
  EXPECT_EQ(m.GetBounds(), (Bounds{{-1, 0, -1.5f}, {1, 0, 1.5f}}));
  for (const Vec3& n : m.normals) EXPECT_EQ(n, Vec3(0, 1, 0));
}

TEST(MeshBuilder, CrossSectionsFollowTheAxisInTurn) {
  // X: sizes along y then z. Y: z then x. Z: x then y.
  EXPECT_EQ(MeshBuilder::TaperedBox({2, 4}, {2, 4}, 6, Axis::X).GetBounds(),
            (Bounds{{-3, -1, -2}, {3, 1, 2}}));
  // The 2 lies along z (±1), the 4 along x (±2) and the length 6 along y (±3). Each axis takes its
  // pair in cyclic order, so first × second points along the axis.
  EXPECT_EQ(MeshBuilder::TaperedBox({2, 4}, {2, 4}, 6, Axis::Y).GetBounds(),
            (Bounds{{-2, -3, -1}, {2, 3, 1}}));
  EXPECT_EQ(MeshBuilder::TaperedBox({2, 4}, {2, 4}, 6, Axis::Z).GetBounds(),
            (Bounds{{-1, -2, -3}, {1, 2, 3}}));
  // The length is centred too: a cone of height 2 runs from -1 to 1, with its base off the origin.
  const Bounds cone = MeshBuilder::Cone(1, 2, 4, Axis::Z).GetBounds();
  EXPECT_EQ(cone.min.z, -1.0f);
  EXPECT_EQ(cone.max.z, 1.0f);
}

TEST(MeshBuilder, WingPointsItsLeadingEdgeForwardAndSpansAlongZ) {
  MeshBuilder::WingShape s;
  s.span = 4;
  s.rootChord = 1;
  s.tipChord = 0.5f;
  s.thickness = 0.1f;
  s.sweep = 0.3f;
  const Mesh wing = MeshBuilder::Wing(s);
  const Bounds b = wing.GetBounds();
  EXPECT_FLOAT_EQ(b.max.x, 0.5f);   // root leading edge
  EXPECT_FLOAT_EQ(b.min.x, -0.5f);  // root trailing edge
  // The tip's chord starts 0.3 behind the root's leading edge and is 0.5 long.
  float tipFront = -10, tipBack = 10;
  // The start values lie far outside the wing on the wrong side, so if no vertex sits at the tip
  // the checks below fail. Comparing z with == works because half of the span 4 is exact in float.
  for (const Vec3& p : wing.positions) {
    if (p.z == 2.0f) {
      tipFront = std::max(tipFront, p.x);
      tipBack = std::min(tipBack, p.x);
    }
  }
  // 0.5 - 0.3 = 0.2 at the front, then 0.2 - 0.5 = -0.3 at the back.
  EXPECT_FLOAT_EQ(tipFront, 0.2f);
  EXPECT_FLOAT_EQ(tipBack, -0.3f);
  EXPECT_FLOAT_EQ(b.min.z, -2.0f);
  EXPECT_FLOAT_EQ(b.max.z, 2.0f);
  // Greatest half-thickness of the airfoil is 0.5 × thickness × chord, near 30 % of the chord.
  EXPECT_LE(b.max.y, 0.05f + 1e-6f);
  // The outline is sampled at a few points, which may miss the thickest place, so the height may
  // fall a little short of 0.05 but not far.
  EXPECT_GT(b.max.y, 0.04f);
  // The airfoil is symmetric about its chord.
  EXPECT_FLOAT_EQ(b.min.y, -b.max.y);
}

TEST(MeshBuilder, PropellerBladesReachTheRadiusAroundTheShaft) {
  MeshBuilder::PropellerShape s;
  s.blades = 3;
  s.radius = 0.5f;
  const Mesh m = MeshBuilder::Propeller(s);
  float reach = 0;
  // Distance from the x axis, which is the shaft.
  for (const Vec3& p : m.positions) reach = std::max(reach, std::hypot(p.y, p.z));
  // Tip corners stick out sideways by half the (twisted) tip chord and thickness at most.
  EXPECT_GE(reach, 0.5f);
  EXPECT_LE(reach, std::hypot(0.5f, 0.5f * (s.tipWidth + s.bladeThickness)) + 1e-5f);
  // The blades must not stand out in front of the hub, whose length is centred on the origin.
  EXPECT_LE(m.GetBounds().max.x, 0.5f * s.hubLength + 1e-6f);
}

TEST(MeshBuilder, ColourGoesOnEveryVertex) {
  const Color red(1, 0, 0, 1);
  // Without a colour argument the builders leave colors empty, as the table test checks; with one,
  // the array must match the vertices in length.
  for (const Mesh& m : {MeshBuilder::Box({1, 1, 1}, red), MeshBuilder::Propeller({}, red)}) {
    ASSERT_EQ(m.colors.size(), m.VertexCount()) << m.name;
    for (const Vec4& c : m.colors) EXPECT_EQ(c, red.ToVec4());
  }
}

TEST(MeshBuilder, BadArgumentsAreRefusedNamingTheBuilder) {
  // The stations run from 0 back to -1, which would turn the surface inside out.
  const MeshBuilder::LoftSection backwards[] = {{0, 1}, {-1, 1}};
  const MeshBuilder::LoftSection one[] = {{0, 1}};
  MeshBuilder::WingShape flat;
  flat.thickness = 0;
  // The lambdas hold references to the locals above, which live until the loop below has called
  // them.
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"Box",
       [] {
         MeshBuilder::Box({1, -1, 1});
       }},
      {"Box",
       [] {
         // Comparisons with NaN are false, so a plain test for a size below zero would let it
         // through.
         MeshBuilder::Box({1, NAN, 1});
       }},
      {"TaperedBox",
       [] {
         // The first side is 0 at both ends, so the shape would be a flat sheet. A zero at one end
         // alone is allowed, as in the wedge.
         MeshBuilder::TaperedBox({0, 0}, {0, 1}, 1);
       }},
      {"Cylinder", [] { MeshBuilder::Cylinder(1, 1, 2); }},
      {"Cone", [] { MeshBuilder::Cone(0, 1, 8); }},
      {"Fuselage", [&] { MeshBuilder::Fuselage(backwards, 8); }},
      {"Fuselage", [&] { MeshBuilder::Fuselage(one, 8); }},
      {"CapsuleSections", [] { MeshBuilder::CapsuleSections(1, 1, 2); }},
      {"Wing", [&] { MeshBuilder::Wing(flat); }},
      {"Sphere", [] { MeshBuilder::Sphere(1, 8, 1); }},
      {"Grid",
       [] {
         // A grid needs at least one cell in each direction.
         MeshBuilder::Grid({1, 1}, 0, 1);
       }},
      {"Propeller", [] { MeshBuilder::Propeller({.blades = 0}); }},
  };
  for (const auto& [builder, call] : cases) {
    try {
      call();
      // Reached only when nothing was thrown. An exception of another type isn't caught here and
      // fails the test as a whole.
      ADD_FAILURE() << builder << " accepted a bad argument";
    } catch (const MeshError& e) {
      // rfind with start position 0 can match at the beginning only, so this reads as "the message
      // starts with the builder's name".
      EXPECT_EQ(std::string(e.what()).rfind(builder, 0), 0u) << e.what();
    }
  }
}

}  // namespace
}  // namespace sw
