/*
 * Checks the operations of Mesh itself on meshes small enough to work out by hand: recalculating
 * normals, transforming, appending, merging and finding faults. Most tests start from one indexed
 * quad whose corners differ in uv and colour, so that a vertex can be recognised after it has been
 * copied or renumbered. Optional arrays are either empty or as long as the positions, and after
 * most operations the tests ask the mesh for its problem again to see that this still holds.
 */
#include "platform/mesh/Mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace sw {
namespace {

// Two triangles sharing an edge: the quad (0,0,0)-(1,0,0)-(1,1,0)-(0,1,0) facing +z, four
// shared vertices with uvs and colours.
Mesh SharedQuad() {
  // Normals are left empty, so tests that need them call RecalculateNormals first.
  Mesh m;
  m.name = "quad";
  m.positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  m.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  m.colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
  m.indices = {0, 1, 2, 0, 2, 3};
  return m;
}

TEST(Mesh, RecalculateNormalsSplitsSharedVerticesAndKeepsTheirAttributes) {
  Mesh m = SharedQuad();
  m.RecalculateNormals();
  // A flat normal belongs to a face, so the four shared vertices become one for each corner: 2
  // triangles × 3 = 6.
  ASSERT_EQ(m.VertexCount(), 6u);
  ASSERT_TRUE(m.IsValid()) << m.Problem();
  EXPECT_EQ(m.TriangleCount(), 2u);
  for (std::size_t i = 0; i < m.VertexCount(); ++i) EXPECT_EQ(m.normals[i], Vec3(0, 0, 1)) << i;
  // Corner 4 of the soup is the second triangle's middle corner: old vertex 2.
  EXPECT_EQ(m.positions[4], Vec3(1, 1, 0));
  EXPECT_EQ(m.uvs[4], Vec2(1, 1));
  EXPECT_EQ(m.colors[4], Vec4(0, 0, 1, 1));
}

TEST(Mesh, RecalculateNormalsKeepsUnsharedVerticesInPlaceAndZeroesDegenerateFaces) {
  Mesh m;
  // The last three points coincide. Their cross product has length 0, and dividing by that would
  // give NaN, so a zero normal is expected.
  m.positions = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {2, 2, 2}, {2, 2, 2}, {2, 2, 2}};
  // Each vertex is used once, so none has to be split and the order stays.
  m.indices = {0, 1, 2, 3, 4, 5};
  m.RecalculateNormals();
  ASSERT_EQ(m.VertexCount(), 6u);
  EXPECT_EQ(m.normals[0], Vec3(0, 1, 0));  // (0,0,1) × (1,0,0) = +y
  EXPECT_EQ(m.normals[3], Vec3(0));
}

TEST(Mesh, NonUniformScaleKeepsNormalsPerpendicularToTheirFaces) {
  // A slanted face: normal (1, 1, 0)/√2 before; stretching x by 2 tilts it towards y.
  Mesh m;
  m.positions = {{1, 0, 0}, {0, 1, 0}, {0, 1, 1}};
  m.indices = {0, 1, 2};
  m.RecalculateNormals();
  // Normals need the inverse transpose: (1, 1, 0) becomes (0.5, 1, 0), at right angles to the
  // stretched edge (-2, 1, 0). The plain matrix would give (2, 1, 0), which is not. The result
  // must then be brought back to length 1.
  m.Transform(glm::scale(Mat4(1.0f), Vec3(2, 1, 1)));
  const Vec3 expected = FaceNormal(m.positions[0], m.positions[1], m.positions[2]);
  EXPECT_NEAR(glm::dot(m.normals[0], expected), 1.0f, 1e-6f);
  EXPECT_NEAR(glm::length(m.normals[0]), 1.0f, 1e-6f);
}

TEST(Mesh, MirroringReversesWindingSoNormalsStillAgreeWithIt) {
  Mesh m = SharedQuad();
  m.RecalculateNormals();
  // The quad lies in z = 0, so the mirror doesn't move its points. Its winding can turn to -z only
  // if Transform reorders the indices, which a negative determinant calls for.
  m.Transform(glm::scale(Mat4(1.0f), Vec3(1, 1, -1)));  // mirror in z
  for (std::size_t t = 0; t < m.TriangleCount(); ++t) {
    const Vec3 winding = FaceNormal(m.positions[m.indices[3 * t]], m.positions[m.indices[3 * t + 1]],
                                    m.positions[m.indices[3 * t + 2]]);
    EXPECT_EQ(winding, Vec3(0, 0, -1));
    EXPECT_EQ(m.normals[m.indices[3 * t]], Vec3(0, 0, -1));
  }
}

TEST(Mesh, FlatteningTransformGivesNoNonNumbers) {
  Mesh m = SharedQuad();
  m.RecalculateNormals();
  // Scaling y by 0 leaves a matrix without an inverse and triangles without area, so neither the
  // normal matrix nor normalising may be applied blindly.
  m.Transform(glm::scale(Mat4(1.0f), Vec3(1, 0, 1)));
  EXPECT_TRUE(m.IsValid()) << m.Problem();
}

TEST(Mesh, TransformMovesPositionsAndBounds) {
  Mesh m = SharedQuad();
  // The scale acts first, then the move: x runs from 0 to 3 and z becomes 5.
  m.Transform(glm::translate(Mat4(1.0f), Vec3(0, 0, 5)) * glm::scale(Mat4(1.0f), Vec3(3, 1, 1)));
  EXPECT_EQ(m.GetBounds(), (Bounds{{0, 0, 5}, {3, 1, 5}}));
  // With no positions the result is a default Bounds, not limits left over from a search.
  EXPECT_EQ(Mesh{}.GetBounds(), Bounds{});
}

TEST(Mesh, AppendOffsetsIndicesAndFillsMissingAttributes) {
  Mesh a = SharedQuad();
  a.RecalculateNormals();  // 6 vertices with normals, uvs, colours
  Mesh b;                  // one bare triangle: no normals, uvs or colours
  // (1, 0, 0) × (0, 0, -1) = (0, 1, 0), the normal expected for this piece below.
  b.positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, -1}};
  b.indices = {0, 1, 2};
  a.Append(b);
  ASSERT_TRUE(a.IsValid()) << a.Problem();
  EXPECT_EQ(a.TriangleCount(), 3u);
  // The mesh had 6 vertices before, so the new indices 0, 1, 2 move up by 6.
  EXPECT_EQ((std::vector<std::uint32_t>(a.indices.end() - 3, a.indices.end())),
            (std::vector<std::uint32_t>{6, 7, 8}));
  EXPECT_EQ(a.normals[7], Vec3(0, 1, 0));  // flat normal made for the bare piece
  // Missing uvs are filled with zero and missing colours with white, which leaves a tinted texture
  // unchanged.
  EXPECT_EQ(a.uvs[7], Vec2(0));
  EXPECT_EQ(a.colors[7], Vec4(1));
  EXPECT_EQ(a.name, "quad");
}

TEST(Mesh, AppendOntoMeshWithoutUvsBackfillsItsOwnVertices) {
  Mesh a;
  a.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  a.indices = {0, 1, 2};
  Mesh b = SharedQuad();
  a.Append(b);
  ASSERT_TRUE(a.IsValid()) << a.Problem();
  // The 3 vertices already there are filled in as well as the 4 new ones. Entry 5 is the quad's
  // vertex 5 - 3 = 2, with uv (1, 1).
  EXPECT_EQ(a.uvs.size(), 7u);
  EXPECT_EQ(a.uvs[0], Vec2(0));
  EXPECT_EQ(a.uvs[5], Vec2(1, 1));
  EXPECT_EQ(a.colors[0], Vec4(1));
}

TEST(Mesh, MergeOfNothingIsEmptyAndMergeIntoEmptyCopies) {
  EXPECT_TRUE(Merge({}).Empty());
  const Mesh q = SharedQuad();
  // A span over one mesh, so the result must equal that mesh, with its indices not shifted.
  const Mesh merged = Merge(std::span<const Mesh>(&q, 1));
  EXPECT_EQ(merged.positions, q.positions);
  EXPECT_EQ(merged.indices, q.indices);
}

TEST(Mesh, ProblemsAreNamed) {
  struct Case {
    const char* label;
    // A plain function pointer is enough, since the lambdas capture nothing.
    void (*spoil)(Mesh&);
    const char* expected;
  };
  // Each row breaks one thing. The quad has four vertices, so 0 to 3 are its valid indices and the
  // value 4 is the first one too large.
  const Case cases[] = {
      {"index past the end", [](Mesh& m) { m.indices[4] = 4; }, "index 4 is 4"},
      {"partial triangle", [](Mesh& m) { m.indices.push_back(0); }, "not a whole number of triangles"},
      {"short normals", [](Mesh& m) { m.normals = {Vec3(0, 0, 1)}; }, "normals has 1 entries for 4 vertices"},
      {"long uvs", [](Mesh& m) { m.uvs.push_back({}); }, "uvs has 5 entries"},
      {"short colours", [](Mesh& m) { m.colors.pop_back(); }, "colors has 3 entries"},
      {"NaN position", [](Mesh& m) { m.positions[2].y = std::numeric_limits<float>::quiet_NaN(); },
       "position 2 is not a finite number"},
      {"infinite normal",
       [](Mesh& m) { m.normals.assign(4, Vec3(0, 0, std::numeric_limits<float>::infinity())); },
       "normal 0 is not a finite number"},
  };
  // The unspoilt quad has no problem, so whatever is found in the loop comes from the spoiling.
  EXPECT_EQ(SharedQuad().Problem(), "");
  for (const Case& c : cases) {
    Mesh m = SharedQuad();
    c.spoil(m);
    // Problem only describes the fault, while CheckValid throws it with the caller's label in
    // front.
    EXPECT_NE(m.Problem().find(c.expected), std::string::npos) << c.label << ": " << m.Problem();
    try {
      m.CheckValid("Mesh 'quad'");
      ADD_FAILURE() << c.label << " passed the check";
    } catch (const MeshError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("Mesh 'quad': ", 0), 0u) << e.what();
    }
  }
}

}  // namespace
}  // namespace sw
