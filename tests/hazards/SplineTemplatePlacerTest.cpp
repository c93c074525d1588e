// Laying copies along a curve: where they go, how many, and their normals.
#include <cmath>
#include <limits>

#include "HazardsTestSupport.h"
#include "hazards/SplineTemplatePlacer.h"

namespace sw::test {
namespace {

// Lays copies of a small post template along curves and checks the row that results. Most tests
// fill in a placer's curve and spacing and call Generate, which returns the row or null when
// nothing can be laid; the last raises the generate flag and lets a frame do the work. The normal
// that tilts aligned copies is a static function, so it is checked without a scene.
class SplinePlacerTest : public HazardsFixture {
 protected:
  SplineTemplatePlacer* Placer(Vec3 position) {
    SceneObject* object = scene().CreateObject("Fence");
    object->GetTransform().SetPosition(position);
    auto* placer = object->AddComponent<SplineTemplatePlacer>();
    placer->templateToInstantiate = "Templates/Scenery/TestPost";
    return placer;
  }
};

TEST_F(SplinePlacerTest, CopiesGoAtEachStepAcrossAndDown) {
  SplineTemplatePlacer* placer = Placer(Vec3(1, 2, 3));
  placer->placementCurve = Curve({{0.0f, 0.0f}, {3.0f, 0.0f}});
  placer->splineWidth = 2;
  placer->splineHeight = 1;
  placer->objectSize = 1;
  placer->templateScale = Vec3(0.5f);
  SceneObject* row = placer->Generate();
  ASSERT_NE(row, nullptr);
  std::vector<Vec3> positions;
  for (const auto& copy : row->Children()) {
    positions.push_back(copy->GetTransform().Position());
    EXPECT_EQ(copy->GetTransform().LocalScale(), Vec3(0.5f));
  }
  // The order counts as well: depth varies fastest, then the step along the curve. The last copy
  // is the start (1, 2, 3) plus t = 2 in x and 1 in z.
  const std::vector<Vec3> expected = {{1, 2, 3}, {1, 2, 4}, {2, 2, 3}, {2, 2, 4}, {3, 2, 3}, {3, 2, 4}};
  EXPECT_EQ(positions, expected);  // t = 0, 1, 2, two deep in z
}

TEST_F(SplinePlacerTest, HowManyCopies) {
  const struct {
    const char* name;
    float spacing;
    int width, height;
    Curve curve;
    int copies;  // -1: nothing laid at all
  } cases[] = {
      {"3 steps × 2 × 2", 1, 2, 2, Curve({{0.0f, 0.0f}, {3.0f, 1.0f}}), 12},
      {"steps of 0.75 up to 3", 0.75f, 1, 1, Curve({{0.0f, 0.0f}, {3.0f, 0.0f}}), 4},
      {"spacing 0", 0, 1, 1, Curve({{0.0f, 0.0f}, {3.0f, 0.0f}}), -1},
      {"negative spacing", -1, 1, 1, Curve({{0.0f, 0.0f}, {3.0f, 0.0f}}), -1},
      {"one key", 1, 1, 1, Curve({{2.0f, 0.0f}}), -1},
      {"no width", 1, 0, 1, Curve({{0.0f, 0.0f}, {3.0f, 0.0f}}), 0},
  };
  // The curve's end time is not a step itself: 0.75 up to 3 gives 0, 0.75, 1.5 and 2.25, so four
  // copies.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SplineTemplatePlacer* placer = Placer(Vec3(0));
    placer->placementCurve = c.curve;
    placer->objectSize = c.spacing;
    placer->splineWidth = c.width;
    placer->splineHeight = c.height;
    SceneObject* row = placer->Generate();
    // Null and an empty row are different results: a bad spacing or a single key gives null, while
    // a width of 0 still gives a row, with no children.
    if (c.copies < 0) {
      EXPECT_EQ(row, nullptr);
    } else {
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(static_cast<int>(row->Children().size()), c.copies);
      scene().DestroyImmediate(row);
    }
    scene().DestroyImmediate(&placer->Object());
  }
}

TEST(SplineNormal, IsAFiniteUnitVectorPointingUp) {
  const float s = std::sqrt(0.5f);
  const struct {
    const char* name;
    Vec2 current, previous;
    Vec2 normal;
  } cases[] = {
      {"flat", {1, 0}, {0, 0}, {0, 1}},        {"rising 1:1", {1, 1}, {0, 0}, {-s, s}},
      {"falling 1:1", {1, 0}, {0, 1}, {s, s}}, {"measured backwards", {0, 0}, {1, 1}, {-s, s}},
      {"vertical", {0, 1}, {0, 0}, {-1, 0}},   {"vertical, down", {0, 0}, {0, 1}, {-1, 0}},
      {"one point", {2, 2}, {2, 2}, {0, 1}},
  };
  // Rising from (0, 0) to (1, 1), the perpendicular is (-1, 1), or (-s, s) at unit length.
  // Measured backwards, the same turn would point down, so the sign has to flip. A vertical step
  // has no upper side and gives (-1, 0) both ways; two equal points have no direction and give
  // straight up.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Vec2 n = SplineTemplatePlacer::CalculateNormal(c.current, c.previous);
    EXPECT_NEAR(n.x, c.normal.x, 1e-5f);
    EXPECT_NEAR(n.y, c.normal.y, 1e-5f);
  }
}

TEST_F(SplinePlacerTest, AlignedCopiesStandOnTheCurve) {
  SplineTemplatePlacer* placer = Placer(Vec3(0));
  placer->placementCurve = Curve({{0.0f, 0.0f}, {4.0f, 4.0f}});  // a straight 1:1 slope
  placer->alignTemplateWithNormal = true;
  placer->generate = true;
  RunFrames(1);
  // The flag is a one-time request: the frame that lays the row also clears it.
  EXPECT_FALSE(placer->generate);
  // The row is looked up by name, the placer's own plus " (laid)", because the flag hands back no
  // pointer.
  SceneObject* row = scene().Find("Fence (laid)");
  ASSERT_NE(row, nullptr);
  // Spacing, width and depth are left at the placer's defaults here, so this count depends on
  // them.
  ASSERT_EQ(row->Children().size(), 4u);
  for (const auto& copy : row->Children()) {
    const Vec3 up = copy->GetTransform().Up();
    EXPECT_NEAR(up.x, -std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(up.y, std::sqrt(0.5f), 1e-3f);
    // On a 1:1 slope through the origin, height equals distance along x.
    EXPECT_NEAR(copy->GetTransform().Position().y, copy->GetTransform().Position().x, 1e-4f);
  }
}

}  // namespace
}  // namespace sw::test
