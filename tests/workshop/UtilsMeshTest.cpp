/*
 * Checks the measuring functions of UtilsMesh against figures worked out by hand and against each
 * other. Most tests build a small mesh, wrap it with a placement matrix in a PlacedMesh, and read
 * areas, centres and extents from the MeshData that comes back. Frontal figures belong to faces
 * looking along +x, underside figures to faces looking along −y, span runs along z, and positions
 * are relative to the pivot. Later tests compare the full measurement with the stand-alone sums,
 * then cover empty, degenerate and unusable input. PlacedMesh points at its mesh, so a mesh has to
 * outlive the measurement.
 */
#include "workshop/UtilsMesh.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/mesh/MeshBuilder.h"

namespace sw {
namespace {

// Absolute tolerance, suited to figures of about 1. Comparisons that add up many triangles use
// 1e-4 instead, as rounding grows with the number of terms.
constexpr float kTol = 1e-5f;

// Wraps one mesh as a span of length 1. The PlacedMesh keeps only the mesh's address, yet a
// temporary such as MeshBuilder::Box(...) can be passed directly: it lives until the full calling
// expression ends, and the result is returned by value.
MeshData Measure(const Mesh& mesh, const Mat4& placement = Mat4(1.0f), Vec3 pivot = Vec3(0)) {
  const PlacedMesh placed{&mesh, placement};
  return UtilsMesh::CalculateMeshData({&placed, 1}, pivot);
}

Mat4 Scale(Vec3 s) {
  return glm::scale(Mat4(1.0f), s);
}
Mat4 Move(Vec3 t) {
  return glm::translate(Mat4(1.0f), t);
}

// A failure is reported at the lines in here, not at the caller's, so `what` is needed to tell
// which vector was wrong.
void ExpectNear(Vec3 actual, Vec3 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, kTol) << what;
  EXPECT_NEAR(actual.y, expected.y, kTol) << what;
  EXPECT_NEAR(actual.z, expected.z, kTol) << what;
}

// The floats are listed by hand, so a field added to MeshData goes unchecked until it is added
// here too. isfinite rejects both NaN and infinity, the results of 0 ÷ 0 and x ÷ 0.
bool AllFinite(const MeshData& d) {
  const float values[] = {d.WingSpan,          d.LiftCenter,      d.SurfaceArea,     d.AreaCrossSectionX,
                          d.AreaCrossSectionY, d.MassCenter.x,    d.MassCenter.y,    d.DragXPosition.x,
                          d.DragXPosition.y,   d.DragXPosition.z, d.DragYPosition.x, d.DragYPosition.y,
                          d.DragYPosition.z};
  for (const float v : values) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

// A box measured in a placement, against figures worked out by hand.
struct BoxCase {
  // Becomes the suffix of the test's name, so it must be unique among the rows and hold only
  // letters, digits and underscores, as GoogleTest requires.
  const char* name;
  Vec3 size;
  // Applied to the box's corners before measuring, so `size` is the unplaced size.
  Mat4 placement;
  Vec3 pivot;
  // The rows fill these by position, so reordering the fields would silently swap expected figures
  // of the same type.
  float surface, frontal, underside, span, lift;
  Vec2 massCenter;
  // Area-weighted centres of the faces looking along +x (dragX) and along −y (dragY), relative to
  // the pivot.
  Vec3 dragX, dragY;
};

class BoxMeasurement : public testing::TestWithParam<BoxCase> {};

TEST_P(BoxMeasurement, MatchesHandWorkedFigures) {
  const BoxCase& c = GetParam();
  const MeshData d = Measure(MeshBuilder::Box(c.size), c.placement, c.pivot);
  EXPECT_NEAR(d.SurfaceArea, c.surface, kTol);
  EXPECT_NEAR(d.AreaCrossSectionX, c.frontal, kTol);
  EXPECT_NEAR(d.AreaCrossSectionY, c.underside, kTol);
  EXPECT_NEAR(d.WingSpan, c.span, kTol);
  EXPECT_NEAR(d.LiftCenter, c.lift, kTol);
  EXPECT_NEAR(d.MassCenter.x, c.massCenter.x, kTol);
  EXPECT_NEAR(d.MassCenter.y, c.massCenter.y, kTol);
  ExpectNear(d.DragXPosition, c.dragX, "DragXPosition");
  ExpectNear(d.DragYPosition, c.dragY, "DragYPosition");
}

// How the pivot enters the extent: BoxAheadOfPivot fills x from 1.5 to 2.5, but the minimum starts
// at the pivot's 0, so lift is 0.75 × 2.5 + 0.25 × 0 = 1.875. BoxBesidePivot fills z from 2.5 to
// 3.5 and so spans 3.5, not 1. PivotMovedWithBox shifts both by the same amount and must give the
// UnitCube figures again.
INSTANTIATE_TEST_SUITE_P(
    UtilsMesh, BoxMeasurement,
    testing::Values(
        // Lift centre = 0.75 × max x + 0.25 × min x, the extremes starting at the pivot.
        BoxCase{"UnitCube",
                {1, 1, 1},
                Mat4(1.0f),
                {0, 0, 0},
                6,
                1,
                1,
                1,
                0.25f,
                {0, 0},
                {0.5f, 0, 0},
                {0, -0.5f, 0}},
        // Twice as deep: span, frontal and underside double; the lift point stays.
        BoxCase{"DeepCube",
                {1, 1, 1},
                Scale({1, 1, 2}),
                {0, 0, 0},
                10,
                2,
                2,
                2,
                0.25f,
                {0, 0},
                {0.5f, 0, 0},
                {0, -0.5f, 0}},
        // Three times as long: 2 + 4 × 3 of surface; lift at 0.75 × 1.5 − 0.25 × 1.5.
        BoxCase{"LongBox",
                {1, 1, 1},
                Scale({3, 1, 1}),
                {0, 0, 0},
                14,
                1,
                3,
                1,
                0.75f,
                {0, 0},
                {1.5f, 0, 0},
                {0, -0.5f, 0}},
        // A 2 × 1 × 1 box turned 90° about z stands 2 high: the face looking along +x is 2 × 1.
        BoxCase{"TurnedBox",
                {2, 1, 1},
                glm::rotate(Mat4(1.0f), glm::radians(90.0f), Vec3(0, 0, 1)),
                {0, 0, 0},
                10,
                2,
                1,
                1,
                0.25f,
                {0, 0},
                {0.5f, 0, 0},
                {0, -1, 0}},
        // Everything is relative to the pivot; the pivot widens the extent.
        BoxCase{"BoxAheadOfPivot",
                {1, 1, 1},
                Move({2, 1, 0}),
                {0, 0, 0},
                6,
                1,
                1,
                1,
                0.75f * 2.5f,
                {2, 1},
                {2.5f, 1, 0},
                {2, 0.5f, 0}},
        BoxCase{"BoxBesidePivot",
                {1, 1, 1},
                Move({0, 0, 3}),
                {0, 0, 0},
                6,
                1,
                1,
                3.5f,
                0.25f,
                {0, 0},
                {0.5f, 0, 3},
                {0, -0.5f, 3}},
        BoxCase{"PivotMovedWithBox",
                {1, 1, 1},
                Move({5, 5, 5}),
                {5, 5, 5},
                6,
                1,
                1,
                1,
                0.25f,
                {0, 0},
                {0.5f, 0, 0},
                {0, -0.5f, 0}}),
    [](const testing::TestParamInfo<BoxCase>& row) { return std::string(row.param.name); });

TEST(UtilsMesh, SquaresCountOnlyTheSideTheyFace) {
  // A unit square in the x-y plane facing +z: surface only.
  Mesh upright;
  // The corners run counter-clockwise seen from +z: (1, 0, 0) × (1, 1, 0) = (0, 0, 1), which gives
  // the facing.
  upright.positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  upright.indices = {0, 1, 2, 0, 2, 3};
  // Measuring takes the facing from stored normals and throws MeshError for a mesh with triangles
  // but no normals, so they must be filled in first.
  upright.RecalculateNormals();
  const MeshData a = Measure(upright);
  EXPECT_NEAR(a.SurfaceArea, 1, kTol);
  EXPECT_EQ(a.AreaCrossSectionX, 0);
  EXPECT_EQ(a.AreaCrossSectionY, 0);
  EXPECT_EQ(a.DragXPosition, Vec3(0));  // nothing faces +x: 0, not 0 ÷ 0
  EXPECT_EQ(a.DragYPosition, Vec3(0));
  EXPECT_TRUE(AllFinite(a));

  // The unit square in the x-z plane facing −y (a grid turned upside down): underside only.
  const Mesh underside = MeshBuilder::Grid({1, 1});
  // The grid's normals point along +y; half a turn about x takes them to −y.
  const MeshData b = Measure(underside, glm::rotate(Mat4(1.0f), glm::radians(180.0f), Vec3(1, 0, 0)));
  EXPECT_NEAR(b.SurfaceArea, 1, kTol);
  EXPECT_NEAR(b.AreaCrossSectionY, 1, kTol);
  EXPECT_NEAR(b.AreaCrossSectionX, 0, kTol);
  // Facing up it shows no underside at all.
  EXPECT_EQ(Measure(underside).AreaCrossSectionY, 0);
}

TEST(UtilsMesh, FlatWingPlate) {
  // A plate of chord 1 (x), span 4 (z), 0.02 thick, its front edge at x = 1 and 0.2 above the pivot.
  const MeshData d = Measure(MeshBuilder::Box({1, 0.02f, 4}), Move({0.5f, 0.2f, 0}));
  EXPECT_NEAR(d.AreaCrossSectionY, 4, kTol);
  EXPECT_NEAR(d.AreaCrossSectionX, 0.08f, kTol);
  // Top and bottom 1 × 4 each, front and back 0.02 × 4 each, the two ends 1 × 0.02 each: 8.2 in
  // total.
  EXPECT_NEAR(d.SurfaceArea, 2 * 4 + 2 * 0.08f + 2 * 0.02f, kTol);
  EXPECT_NEAR(d.WingSpan, 4, kTol);
  EXPECT_NEAR(d.LiftCenter, 0.75f, kTol);  // x from the pivot (0) to 1
  const PartMeasurement part = UtilsMesh::ToPartMeasurement(d);
  // Drag centre: height of the frontal centre, length position of the underside centre.
  EXPECT_NEAR(part.DragCenter.x, 0.2f, kTol);
  // The axes cross over: DragCenter.x holds a height (DragXPosition.y) and DragCenter.y a length
  // position (DragYPosition.x).
  EXPECT_NEAR(part.DragCenter.y, 0.5f, kTol);
  EXPECT_EQ(part.LiftCenter, Vec2(d.LiftCenter, 0));
}

TEST(UtilsMesh, NothingToMeasureGivesZerosNotNonNumbers) {
  const Mesh empty;
  // A mesh without triangles counts as nothing to measure, although it has no normals either; only
  // a mesh that has triangles is refused for that.
  EXPECT_EQ(Measure(empty), MeshData{});
  // The pivot lies off the origin to show that, with no mesh, it leaves no trace in the extents or
  // centres.
  EXPECT_EQ(UtilsMesh::CalculateMeshData({}, Vec3(1, 2, 3)), MeshData{});

  // Triangles without area (all corners in one place).
  Mesh degenerate;
  degenerate.positions = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
  // Zero normals, one per corner, get past the check for missing normals and reach the arithmetic,
  // where normalising them unguarded would give NaN.
  degenerate.normals = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  degenerate.indices = {0, 1, 2};
  const MeshData d = Measure(degenerate);
  // Lift centre and span are only required to be finite: the corners lie away from the pivot, so
  // the extent need not be zero even though the area is.
  EXPECT_TRUE(AllFinite(d));
  EXPECT_EQ(d.MassCenter, Vec2(0));
  EXPECT_EQ(d.SurfaceArea, 0);

  EXPECT_EQ(UtilsMesh::AverageAreaPosition({}), Vec3(0));
  EXPECT_EQ(UtilsMesh::CalculateMassCenter({}), Vec2(0));
  EXPECT_EQ(UtilsMesh::CalculateMeshMassCenter({}), Vec2(0));
}

TEST(UtilsMesh, ScalingAWingAlongItsSpanDoublesSpanAndAreasOnly) {
  // A swept, tapered airfoil wing: its faces slant, so this checks that world normals follow a
  // stretched mesh.
  MeshBuilder::WingShape shape;
  shape.sweep = 0.3f;
  shape.thickness = 0.15f;
  const Mesh wing = MeshBuilder::Wing(shape);
  // The second argument is a scale per axis; the next call doubles only z, the span direction.
  const PartMeasurement one = UtilsMesh::MeasurePart(wing, {1, 1, 1});
  const PartMeasurement two = UtilsMesh::MeasurePart(wing, {1, 1, 2});
  EXPECT_NEAR(two.WingSpan, 2 * one.WingSpan, kTol);
  // The tolerance is relative to the area. A projected area doubles only if normals are
  // transformed by the inverse transpose: stretching z by 2 turns a normal (x, y, z) towards (x,
  // y, z / 2). Moved like points, slanted normals would lean the wrong way. Surface area is not
  // compared, because faces that slant along the span do not grow by exactly 2.
  EXPECT_NEAR(two.AreaCrossSectionX, 2 * one.AreaCrossSectionX, 1e-4f * one.AreaCrossSectionX);
  EXPECT_NEAR(two.AreaCrossSectionY, 2 * one.AreaCrossSectionY, 1e-4f * one.AreaCrossSectionY);
  EXPECT_NEAR(two.LiftCenter.x, one.LiftCenter.x, kTol);
  EXPECT_NEAR(two.DragCenter.x, one.DragCenter.x, kTol);
  EXPECT_NEAR(two.DragCenter.y, one.DragCenter.y, kTol);
  // From below a closed wing shows its planform: two trapezoids, (1 + 0.6) / 2 × 2.
  EXPECT_NEAR(one.AreaCrossSectionY, 1.6f, 1e-4f);
}

TEST(UtilsMesh, MirroredPartMeasuresLikeItsMirrorImage) {
  // A fin standing on the pivot, mirrored to hang below it: what faced up now faces down, so its
  // underside is the upright fin's top side, turned over.
  const Mesh fin = MeshBuilder::Fin({});
  const PlacedMesh upright{&fin, Mat4(1.0f)};
  const MeshData plain = Measure(fin);
  // A negative scale reverses the winding of the triangles, so normals derived from the placed
  // corners would point inwards and exchange top and underside.
  const MeshData mirrored = Measure(fin, Scale({1, -1, 1}));
  EXPECT_NEAR(mirrored.SurfaceArea, plain.SurfaceArea, kTol);
  EXPECT_NEAR(mirrored.AreaCrossSectionX, plain.AreaCrossSectionX, kTol);
  EXPECT_NEAR(mirrored.DragXPosition.y, -plain.DragXPosition.y, kTol);
  EXPECT_NEAR(mirrored.MassCenter.y, -plain.MassCenter.y, kTol);
  const float topArea = UtilsMesh::CalculateProjectedAreaAlongDirection({&upright, 1}, {0, 1, 0});
  const Vec3 topCentre = UtilsMesh::CalculateAreaCenter({&upright, 1}, {0, 1, 0});
  EXPECT_NEAR(mirrored.AreaCrossSectionY, topArea, kTol);
  EXPECT_NEAR(mirrored.DragYPosition.x, topCentre.x, kTol);
  EXPECT_NEAR(mirrored.DragYPosition.y, -topCentre.y, kTol);
  EXPECT_LT(mirrored.DragYPosition.y, -0.4f);  // the top side's centre lies high on the fin
}

TEST(UtilsMesh, StandAloneSumsAgreeWithTheFullMeasurement) {
  Mesh body = MeshBuilder::Fuselage(MeshBuilder::CapsuleSections(2, 0.3f, 3), 9);
  const Mesh wing = MeshBuilder::Wing({});
  const PlacedMesh parts[] = {{&body, Move({0.3f, 0.1f, 0})},
                              {&wing, Move({0, -0.2f, 0}) * glm::rotate(Mat4(1.0f), 0.2f, Vec3(0, 0, 1))}};
  const MeshData d = UtilsMesh::CalculateMeshData(parts, Vec3(0));
  EXPECT_NEAR(UtilsMesh::CalculateSurfaceAreaMesh(parts), d.SurfaceArea, 1e-4f);
  EXPECT_NEAR(UtilsMesh::CalculateProjectedAreaAlongDirection(parts, {1, 0, 0}), d.AreaCrossSectionX, 1e-4f);
  // A direction of length 2 on purpose: only its heading may count, or the area would come out
  // doubled.
  EXPECT_NEAR(UtilsMesh::CalculateProjectedAreaAlongDirection(parts, {0, -2, 0}), d.AreaCrossSectionY, 1e-4f);
  ExpectNear(UtilsMesh::CalculateAreaCenter(parts, {1, 0, 0}), d.DragXPosition, "frontal centre");
  ExpectNear(UtilsMesh::CalculateAreaCenter(parts, {0, -1, 0}), d.DragYPosition, "underside centre");
  const Vec2 mass = UtilsMesh::CalculateMeshMassCenter(parts);
  EXPECT_NEAR(mass.x, d.MassCenter.x, kTol);
  EXPECT_NEAR(mass.y, d.MassCenter.y, kTol);
  // One entry per triangle, across both meshes.
  EXPECT_EQ(UtilsMesh::CalculateAreasInMesh(parts).size(), body.TriangleCount() + wing.TriangleCount());
}

TEST(UtilsMesh, TriangleNormalIsTheMeanOfItsCornerNormals) {
  // Area 2 in the x-y plane; two corners lean along +x, one along +z: the mean (2, 0, 1) / 3 gives
  // the frontal area 2 × 2 / √5.
  Mesh m;
  m.positions = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
  // The corners alone would give a normal along +z and no frontal area. The mean has length √5 /
  // 3, so its unit x is 2 / √5 ≈ 0.894 and the area 2 shows about 1.789 to the front.
  m.normals = {{1, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  m.indices = {0, 1, 2};
  const MeshData d = Measure(m);
  EXPECT_NEAR(d.SurfaceArea, 2, kTol);
  EXPECT_NEAR(d.AreaCrossSectionX, 4 / std::sqrt(5.0f), kTol);
  EXPECT_EQ(d.AreaCrossSectionY, 0);
}

TEST(UtilsMesh, SmoothAndFlatTrianglesMixedAgreeWithTheBuildingBlocks) {
  // A smooth sphere (normals along the radius) followed by a flat box, in one mesh whose
  // triangle count is not a multiple of four, stretched unevenly.
  Mesh mixed = MeshBuilder::Sphere(1, 7, 4);
  // Gives the corners of a triangle differing normals, so averaging matters here, unlike on the
  // box. It needs every position to be off the centre, since a zero vector cannot be normalised.
  for (std::size_t i = 0; i < mixed.VertexCount(); ++i) mixed.normals[i] = glm::normalize(mixed.positions[i]);
  Mesh box = MeshBuilder::Box({0.5f, 0.5f, 0.5f});
  box.Transform(Move({1.5f, 0, 0}));
  mixed.Append(box);
  // Stops the test if a change in MeshBuilder makes the count a multiple of four, as the leftover
  // triangles would then no longer be covered.
  ASSERT_NE(mixed.TriangleCount() % 4, 0u);
  // The turn comes first and the uneven stretch after it, so normals are skewed in y and z, not
  // merely scaled along their own axes.
  const PlacedMesh placed[] = {{&mixed, Scale({2, 1, 0.5f}) * glm::rotate(Mat4(1.0f), 0.3f, Vec3(1, 0, 0))}};
  const MeshData d = UtilsMesh::CalculateMeshData(placed, Vec3(0));
  EXPECT_NEAR(d.SurfaceArea, UtilsMesh::CalculateSurfaceAreaMesh(placed), 1e-4f);
  EXPECT_NEAR(d.AreaCrossSectionX, UtilsMesh::CalculateProjectedAreaAlongDirection(placed, {1, 0, 0}), 1e-4f);
  EXPECT_NEAR(d.AreaCrossSectionY, UtilsMesh::CalculateProjectedAreaAlongDirection(placed, {0, -1, 0}),
              1e-4f);
  ExpectNear(d.DragXPosition, UtilsMesh::CalculateAreaCenter(placed, {1, 0, 0}), "frontal centre");
  ExpectNear(d.DragYPosition, UtilsMesh::CalculateAreaCenter(placed, {0, -1, 0}), "underside centre");
  // Extremes of the placed corners, and of the pivot.
  float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
  // The extremes start at 0 because the pivot is the origin and counts as a point of the extent.
  for (const Vec3& p : mixed.positions) {
    const Vec3 w = Vec3(placed[0].placement * Vec4(p, 1));
    minX = std::min(minX, w.x);
    maxX = std::max(maxX, w.x);
    minZ = std::min(minZ, w.z);
    maxZ = std::max(maxZ, w.z);
  }
  EXPECT_NEAR(d.LiftCenter, 0.75f * maxX + 0.25f * minX, kTol);
  EXPECT_NEAR(d.WingSpan, maxZ - minZ, kTol);
  EXPECT_NEAR(maxX, 3.5f, kTol);  // the box's far face: 2 × (1.5 + 0.25)
}

TEST(UtilsMesh, ProjectedAreaIsNeverNegative) {
  struct Case {
    Vec3 normal, direction;
    float expected;
  };
  // Each triangle has area 2, and the expected value is 2 × max(0, cosine of the angle between the
  // vectors). For (1, 1, 0) against +x the cosine is √0.5, giving about 1.414. A zero vector has
  // no angle and must yield 0, not NaN.
  const Case cases[] = {
      {{1, 0, 0}, {1, 0, 0}, 2},
      {{-1, 0, 0}, {1, 0, 0}, 0},    // facing away
      {{5, 0, 0}, {0.5f, 0, 0}, 2},  // lengths do not matter
      {{1, 1, 0}, {1, 0, 0}, 2 * std::sqrt(0.5f)},
      {{0, 0, 0}, {1, 0, 0}, 0},  // no normal
      {{1, 0, 0}, {0, 0, 0}, 0},  // no direction
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(UtilsMesh::TriangleProjectedAreaInDirection(2, c.normal, c.direction), c.expected, kTol)
        << c.normal.x << "," << c.normal.y;
  }
}

TEST(UtilsMesh, TriangleBuildingBlocks) {
  // A right triangle with legs 2 and 3: area 3, centroid at a third of each leg, (2/3, 1, 0).
  const Vec3 a(0, 0, 0), b(2, 0, 0), c(0, 3, 0);
  EXPECT_NEAR(UtilsMesh::CalculateTriangleArea(a, b, c), 3, kTol);
  const AreaAtPosition2 m = UtilsMesh::CalculateTriangleAreaPosition(a, b, c);
  EXPECT_NEAR(m.area, 3, kTol);
  EXPECT_NEAR(m.position.x, 2.0f / 3, kTol);
  EXPECT_NEAR(m.position.y, 1, kTol);
  const AreaAtPosition3 toward = UtilsMesh::TriangleAreaCenterAlongDirection({0, 0, 1}, a, b, c, {0, 0, 1});
  EXPECT_NEAR(toward.area, 3, kTol);
  ExpectNear(toward.position, {2.0f / 3, 1, 0}, "centroid");
  // Weights 1 and 3: x = (1 × 0 + 3 × 4) / 4 = 3 and z = 3 × 8 / 4 = 6.
  const AreaAtPosition3 weights[] = {{1, {0, 0, 0}}, {3, {4, 0, 8}}};
  ExpectNear(UtilsMesh::AverageAreaPosition(weights), {3, 0, 6}, "weighted mean");
  // Weights 1 and −1 add up to 0, so there is no mean to divide out; the result must be zero
  // rather than infinite.
  const AreaAtPosition3 cancelling[] = {{1, {1, 1, 1}}, {-1, {2, 2, 2}}};
  EXPECT_EQ(UtilsMesh::AverageAreaPosition(cancelling), Vec3(0));
  EXPECT_EQ(UtilsMesh::Min3(3, -1, 2), -1);
  EXPECT_EQ(UtilsMesh::Max3(3, -1, 2), 3);
}

TEST(UtilsMesh, MeshesThatCannotBeMeasuredAreNamed) {
  Mesh bare = MeshBuilder::Box({1, 1, 1});
  bare.name = "Crate";
  bare.normals.clear();
  // The inner catch reads the message, which must hold the mesh's name in quotes and the reason,
  // then rethrows so that EXPECT_THROW still sees the MeshError.
  EXPECT_THROW(
      {
        try {
          Measure(bare);
        } catch (const MeshError& e) {
          EXPECT_NE(std::string(e.what()).find("'Crate'"), std::string::npos) << e.what();
          EXPECT_NE(std::string(e.what()).find("no normals"), std::string::npos) << e.what();
          throw;
        }
      },
      MeshError);
  Mesh broken = MeshBuilder::Box({1, 1, 1});
  // An index past the last vertex has to be refused rather than used to read beyond the positions.
  broken.indices[5] = 9999;
  EXPECT_THROW(Measure(broken), MeshError);
  Mesh unplaceable = MeshBuilder::Box({1, 1, 1});
  // A single NaN corner is enough for refusal. Comparisons with NaN are false, so minimum and
  // maximum could pass over it while the sums turn into NaN.
  unplaceable.positions[7].y = NAN;
  EXPECT_THROW(Measure(unplaceable), MeshError);
  // Holds a null mesh pointer, which must be reported as a MeshError and not dereferenced.
  const PlacedMesh missing{};
  EXPECT_THROW(UtilsMesh::CalculateMeshData({&missing, 1}, Vec3(0)), MeshError);
}

TEST(UtilsMesh, MeasurePartGivesThePartDataFigures) {
  // The stretched cube is 1 × 1 × 2: frontal and underside 1 × 2 each, surface 2 × (1 + 2 + 2) =
  // 10, lift at 0.75 × 0.5 − 0.25 × 0.5 = 0.25.
  const PartMeasurement m = UtilsMesh::MeasurePart(MeshBuilder::Box({1, 1, 1}), {1, 1, 2});
  PartMeasurement expected;
  expected.AreaCrossSectionX = 2;
  expected.AreaCrossSectionY = 2;
  expected.SurfaceArea = 10;
  expected.DragCenter = {0, 0};
  expected.WingSpan = 2;
  expected.LiftCenter = {0.25f, 0};
  // Compared field by field, since an exact comparison of the whole record would fail on rounding.
  EXPECT_NEAR(m.AreaCrossSectionX, expected.AreaCrossSectionX, kTol);
  EXPECT_NEAR(m.AreaCrossSectionY, expected.AreaCrossSectionY, kTol);
  EXPECT_NEAR(m.SurfaceArea, expected.SurfaceArea, kTol);
  EXPECT_NEAR(m.WingSpan, expected.WingSpan, kTol);
  EXPECT_NEAR(m.LiftCenter.x, expected.LiftCenter.x, kTol);
  EXPECT_EQ(m.LiftCenter.y, 0);
  EXPECT_NEAR(m.DragCenter.x, 0, kTol);
  EXPECT_NEAR(m.DragCenter.y, 0, kTol);
}

}  // namespace
}  // namespace sw
