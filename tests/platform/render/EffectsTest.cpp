// Lines, trails and their colour gradients: the CPU side that decides what is drawn.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/Gradient.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/TrailRenderer.h"

namespace sw {
namespace {

// Checks colours, widths and points as plain numbers, with no window and no pixels. Each gradient
// case carries its own expected colour and runs as a separate parameterised test. The line and
// trail tests build components in the active scene of the one shared Engine, which their fixture
// resets before and after each test. Most trail tests hand time and position to Step themselves,
// so ages are exact; the last one leaves that to the frame loop and can be less strict about the
// count.
struct GradientCase {
  const char* name;
  Gradient gradient;
  float t;
  Color expected;
};

class GradientEvaluate : public ::testing::TestWithParam<GradientCase> {};

TEST_P(GradientEvaluate, BlendsBetweenKeysAndHoldsPastTheEnds) {
  const GradientCase& c = GetParam();
  const Color got = c.gradient.Evaluate(c.t);
  EXPECT_NEAR(got.r, c.expected.r, 1e-5f) << c.name;
  EXPECT_NEAR(got.g, c.expected.g, 1e-5f) << c.name;
  EXPECT_NEAR(got.b, c.expected.b, 1e-5f) << c.name;
  EXPECT_NEAR(got.a, c.expected.a, 1e-5f) << c.name;
}

// The two differ in red, blue and alpha, so one blend tests three channels: a quarter of the way
// gives 0.75 red, 0.25 blue and 0.75 alpha.
const Color kRedTint{1, 0, 0, 1}, kClearBlue{0, 0, 1, 0};
INSTANTIATE_TEST_SUITE_P(
    Cases, GradientEvaluate,
    ::testing::Values(
        GradientCase{"no keys is white", {}, 0.3f, {1, 1, 1, 1}},
        GradientCase{"one key everywhere", Gradient::Constant(kRedTint), 0.9f, kRedTint},
        GradientCase{"start", Gradient::Between(kRedTint, kClearBlue), 0, kRedTint},
        GradientCase{"quarter", Gradient::Between(kRedTint, kClearBlue), 0.25f, {0.75f, 0, 0.25f, 0.75f}},
        GradientCase{"past the end", Gradient::Between(kRedTint, kClearBlue), 1.5f, kClearBlue},
        GradientCase{"before the first key", {{{0.5f, kRedTint}, {1, kClearBlue}}}, 0.1f, kRedTint},
        GradientCase{"keys out of order", {{{1, kClearBlue}, {0, kRedTint}}}, 0.5f, {0.5f, 0, 0.5f, 0.5f}},
        GradientCase{"three keys",
                     {{{0, kRedTint}, {0.5f, {0, 1, 0, 1}}, {1, kClearBlue}}},
                     0.75f,
                     {0, 0.5f, 0.5f, 0.5f}}),
    [](const ::testing::TestParamInfo<GradientCase>& param) {
      // GoogleTest accepts only letters, digits and underscores in a parameter name, and the names
      // must be unique within the suite. "past the end" becomes "past_the_end", so two case names
      // that differ only in punctuation would clash.
      std::string n = param.param.name;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

class EffectsTest : public ::testing::Test {
 protected:
  // The engine is a singleton, so objects or settings left by one test would otherwise reach the
  // next.
  void SetUp() override { Engine::Get().Reset(); }
  void TearDown() override { Engine::Get().Reset(); }
  Scene& scene() { return Engine::Get().ActiveScene(); }
};

TEST_F(EffectsTest, LineStripHasTwoVerticesPerPointFacingTheViewer) {
  LineRenderer* line = scene().CreateObject("Line")->AddComponent<LineRenderer>();
  line->SetPositions({{0, 0, 0}, {1, 0, 0}, {4, 0, 0}});
  line->startWidth = 0.2f;
  line->endWidth = 1.0f;
  line->colorGradient = Gradient::Between(kRedTint, kClearBlue);

  EffectGeometry g;
  line->BuildGeometry({0, 0, -10}, g);
  ASSERT_EQ(g.vertices.size(), 6u);
  // Three points make two segments, each of two triangles: 2 * 2 * 3 = 12 indices.
  EXPECT_EQ(g.indices.size(), 12u);
  // Seen from −z the strip widens along y; widths and colours go by the fraction of length.
  EXPECT_NEAR(glm::length(g.vertices[0].position - g.vertices[1].position), 0.2f, 1e-5f);
  // The same 0.2 again, now on y alone: it proves that the width lies across both the line (x) and
  // the view direction (z).
  EXPECT_NEAR(std::fabs(g.vertices[0].position.y - g.vertices[1].position.y), 0.2f, 1e-5f);
  EXPECT_NEAR(glm::length(g.vertices[2].position - g.vertices[3].position), 0.2f + 0.8f * 0.25f, 1e-5f)
      << "the middle point is a quarter of the way along";
  EXPECT_NEAR(glm::length(g.vertices[4].position - g.vertices[5].position), 1.0f, 1e-5f);
  // Vertices 2 and 3 belong to the middle point. It lies at 1 of 4 units, so the gradient is read
  // at 0.25 and red is 0.75; going by point index would give 0.5.
  EXPECT_NEAR(g.vertices[2].color.x, 0.75f, 1e-5f);
  EXPECT_NEAR(g.vertices[5].color.z, 1.0f, 1e-5f);

  // A single point draws nothing.
  line->SetPositions({{0, 0, 0}});
  // Emptied first so that the check sees what the second build adds and not the six vertices from
  // before.
  g.Clear();
  line->BuildGeometry({0, 0, -10}, g);
  EXPECT_TRUE(g.vertices.empty());
}

TEST_F(EffectsTest, LinePointsInLocalSpaceFollowTheObjectAndLoopsClose) {
  SceneObject* o = scene().CreateObject("Line");
  o->GetTransform().SetPosition({10, 0, 0});
  o->GetTransform().SetLocalScale({2, 2, 2});
  LineRenderer* line = o->AddComponent<LineRenderer>();
  line->SetPositions({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  EXPECT_EQ(line->WorldPositions()[1], Vec3(1, 0, 0)) << "world space by default";
  line->useWorldSpace = false;
  line->loop = true;
  const auto world = line->WorldPositions();
  ASSERT_EQ(world.size(), 4u);
  // Scale comes before the offset: 1 * 2 + 10 = 12. The loop adds a fourth point equal to the
  // first, which closes the outline.
  EXPECT_EQ(world[1], Vec3(12, 0, 0));
  EXPECT_EQ(world[2], Vec3(12, 2, 0));
  EXPECT_EQ(world[3], world[0]);

  line->SetPosition(7, {5, 5, 5});  // past the end: ignored
  EXPECT_EQ(line->PositionCount(), 3u);
  // The clamped read returns the point as stored, in local space, and not its world place (12, 2,
  // 0).
  EXPECT_EQ(line->GetPosition(7), Vec3(1, 1, 0)) << "reads clamp to the last point";
}

TEST_F(EffectsTest, ALongTrailKeepsItsPointsInOrderAsTheyComeAndGo) {
  TrailRenderer* trail = scene().CreateObject("Trail")->AddComponent<TrailRenderer>();
  trail->time = 1.0f;
  trail->minVertexDistance = 0.5f;
  // 10 points a second for 5 s: the ring grows to a second's worth, then wraps round many times.
  for (int i = 0; i <= 50; ++i) trail->Step(i * 0.1, {static_cast<float>(i), 0, 0});
  // At 5.0 s the point born at 4.0 s is exactly 1 s old and gone, so points 41 to 50 remain.
  ASSERT_EQ(trail->PositionCount(), 10u);
  for (std::size_t i = 0; i < trail->PositionCount(); ++i)
    EXPECT_EQ(trail->Points()[i].position.x, static_cast<float>(41 + i)) << i;
  const auto samples = trail->Samples(5.0, {50, 0, 0});
  // The object stands on the newest point here, so it adds no sample of its own; otherwise there
  // would be 11.
  ASSERT_EQ(samples.size(), 10u);
  EXPECT_EQ(samples.front().position.x, 50);
  EXPECT_EQ(samples.back().position.x, 41);
}

TEST_F(EffectsTest, TrailRecordsPointsByDistanceAndDropsThemWithAge) {
  TrailRenderer* trail = scene().CreateObject("Trail")->AddComponent<TrailRenderer>();
  trail->time = 1.0f;
  trail->minVertexDistance = 0.5f;
  trail->Step(0.0, {0, 0, 0});
  trail->Step(0.1, {0.2f, 0, 0});  // too close to the last point
  // 0.6 from the last recorded point at 0. The distance is measured from there and not from the
  // skipped 0.2, which would leave only 0.4.
  trail->Step(0.2, {0.6f, 0, 0});
  trail->Step(0.3, {1.2f, 0, 0});
  ASSERT_EQ(trail->PositionCount(), 3u);
  EXPECT_DOUBLE_EQ(trail->Points().back().birth, 0.3);

  trail->Step(1.0, {1.3f, 0, 0});  // the first point is exactly `time` old: gone
  EXPECT_EQ(trail->PositionCount(), 2u);
  EXPECT_EQ(trail->Points().front().position, Vec3(0.6f, 0, 0));

  trail->emitting = false;
  // The point born at 0.2 is now 1.05 s old and goes; the one born at 0.3 is 0.95 s old and stays.
  trail->Step(1.25, {5, 0, 0});
  EXPECT_EQ(trail->PositionCount(), 1u) << "no new points, old ones still expire";
  trail->Step(2.0, {6, 0, 0});
  EXPECT_EQ(trail->PositionCount(), 0u);
}

TEST_F(EffectsTest, TrailRunsFromTheObjectToTheOldestPoint) {
  TrailRenderer* trail = scene().CreateObject("Trail")->AddComponent<TrailRenderer>();
  trail->time = 2.0f;
  trail->startWidth = 1.0f;
  trail->endWidth = 0.0f;
  trail->colorGradient = Gradient::Between({1, 1, 1, 1}, {1, 1, 1, 0});
  trail->minVertexDistance = 0.1f;
  trail->Step(0.0, {0, 0, 0});
  trail->Step(1.0, {1, 0, 0});

  const auto samples = trail->Samples(1.5, {2, 0, 0});
  ASSERT_EQ(samples.size(), 3u);
  EXPECT_EQ(samples[0].position, Vec3(2, 0, 0)) << "the object leads";
  EXPECT_FLOAT_EQ(samples[0].age, 0);
  EXPECT_FLOAT_EQ(samples[1].age, 0.5f);
  EXPECT_FLOAT_EQ(samples[2].age, 1.5f);
  EXPECT_FLOAT_EQ(trail->WidthAtAge(0), 1.0f);
  // Width falls linearly with age over `time`: 1.5 of 2 s is 0.75 of the way from 1 to 0, leaving
  // 0.25.
  EXPECT_FLOAT_EQ(trail->WidthAtAge(1.5f), 0.25f);
  EXPECT_FLOAT_EQ(trail->ColorAtAge(1.0f).a, 0.5f);
  EXPECT_FLOAT_EQ(trail->WidthAtAge(5), 0.0f) << "past its time a point is at the end width";

  trail->emitting = false;
  EXPECT_EQ(trail->Samples(1.5, {2, 0, 0}).size(), 2u) << "a trail that stopped no longer follows the object";
}

TEST_F(EffectsTest, TrailFollowsItsObjectThroughTheFrameLoop) {
  Engine& engine = Engine::Get();
  engine.SetFixedStepMode(true);
  SceneObject* o = scene().CreateObject("Projectile");
  TrailRenderer* trail = o->AddComponent<TrailRenderer>();
  trail->time = 0.1f;  // five frames of 0.02 s
  trail->minVertexDistance = 0.01f;
  for (int frame = 0; frame < 20; ++frame) {
    o->GetTransform().SetPosition({frame * 1.0f, 0, 0});
    engine.Frame(Time::FixedDeltaTime());
  }
  // Points recorded in LateUpdate at each frame's game time; those 0.1 s old are gone.
  EXPECT_GE(trail->PositionCount(), 5u);
  // A sixth point is allowed because 0.1f is slightly more than 0.1, so rounding can keep a point
  // whose nominal age is just 0.1 s.
  EXPECT_LE(trail->PositionCount(), 6u);
  EXPECT_EQ(trail->Points().back().position, Vec3(19, 0, 0));
}

}  // namespace
}  // namespace sw
