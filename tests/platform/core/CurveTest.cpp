// Keyed curves: the smooth evaluation between keys, and their form in files.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Curve.h"

namespace sw {
namespace {

TEST(Curve, EvaluatesThroughItsKeysAndHoldsItsEnds) {
  const Curve wind({{0.0f, 0.0f}, {0.25f, 1.0f}, {0.5f, 0.0f}, {0.75f, -1.0f}, {1.0f, 0.0f}});
  // The last row takes its expected value from the curve itself: 0.375 and 0.625 lie equally far
  // from 0.5, and the keys are mirrored with opposite sign about it.
  const struct {
    const char* name;
    const Curve* curve;
    float time;
    float value;
  } cases[] = {
      {"a key", &wind, 0.25f, 1},
      {"a key", &wind, 0.75f, -1},
      {"before the first key", &wind, -3, 0},
      {"after the last key", &wind, 7, 0},
      {"between: odd symmetry about 0.5", &wind, 0.625f, -wind.Evaluate(0.375f)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(c.curve->Evaluate(c.time), c.value, 1e-6f);
  }
  // Smooth: the peak is a peak (nothing between the keys overshoots it) and there are no jumps.
  float previous = wind.Evaluate(0);
  // A limit of 0.02 per step of 0.001 allows a slope of 20, five times the straight-line slope of
  // 4 between neighbouring keys, so ordinary bending passes and a jump does not.
  for (float t = 0.001f; t <= 1; t += 0.001f) {
    const float v = wind.Evaluate(t);
    EXPECT_LE(std::fabs(v), 1.0001f) << t;
    EXPECT_LT(std::fabs(v - previous), 0.02f) << t;
    previous = v;
  }
}

TEST(Curve, TwoKeysMakeALineAndTangentsShapeIt) {
  // From 1 to 5 over two seconds is a slope of 2, so time 0.5 gives 1 + 1 = 2 and time 1.5 gives 1
  // + 3 = 4.
  const Curve line({{0.0f, 1.0f}, {2.0f, 5.0f}});
  EXPECT_FLOAT_EQ(line.Evaluate(0.5f), 2);
  EXPECT_FLOAT_EQ(line.Evaluate(1.5f), 4);
  const Curve eased({CurveKey{0, 0, 0.0f, 0.0f}, CurveKey{1, 1, 0.0f, 0.0f}});  // flat at both ends
  EXPECT_FLOAT_EQ(eased.Evaluate(0.5f), 0.5f);
  EXPECT_LT(eased.Evaluate(0.1f), 0.1f);
  EXPECT_FLOAT_EQ(Curve::Constant(3).Evaluate(100), 3);
  // A curve without keys can be built and evaluated in code; only reading one from a file is
  // refused.
  EXPECT_FLOAT_EQ(Curve().Evaluate(1), 0);
  EXPECT_FLOAT_EQ(line.Evaluate(std::nanf("")), 1);  // never NaN
  // Keys may be given in any order: time 1 is halfway between the two, so the result is 3, as on
  // the line above.
  const Curve unsorted({{2.0f, 5.0f}, {0.0f, 1.0f}});
  EXPECT_FLOAT_EQ(unsorted.Evaluate(1), 3);
}

TEST(Curve, ReadsAndWritesItsFileForm) {
  Curve c;
  // A key has three forms: time and value, the same with two tangents, or an object with names.
  // They are out of order here, so finding the tangents on key 0 shows that reading sorts by time.
  FromJsonValue(Json::parse(R"({"keys": [[1, 2], [0, 0, 0.5, 0.5], {"time": 3, "value": -1}]})"), c, "curve");
  ASSERT_EQ(c.Keys().size(), 3u);
  EXPECT_FLOAT_EQ(c.FirstTime(), 0);
  EXPECT_FLOAT_EQ(c.LastTime(), 3);
  EXPECT_EQ(*c.Keys()[0].outTangent, 0.5f);
  Curve back;
  FromJsonValue(ToJsonValue(c), back, "again");
  EXPECT_EQ(back, c);
}

TEST(Curve, RefusesCurvesWithoutKeysOrWithBadNumbers) {
  // Each path starts with the name handed to FromJsonValue and leads to the innermost part at
  // fault. 1e39 is a valid JSON number but too large for a float, and an unknown member such as
  // "loop" is an error.
  const struct {
    const char* json;
    const char* path;  // named in the message
  } cases[] = {
      {R"({"keys": []})", "'wind.keys'"},
      {R"({})", "'wind.keys'"},
      {R"([[0, 1]])", "'wind'"},
      {R"({"keys": [[0, 1], [1]]})", "'wind.keys[1]'"},
      {R"({"keys": [[0, 1e39]]})", "'wind.keys[0][1]'"},
      {R"({"keys": [{"time": 0}]})", "'wind.keys[0]'"},
      {R"({"keys": [[0, 1]], "loop": true})", "'wind'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    Curve curve;
    try {
      FromJsonValue(Json::parse(c.json), curve, "wind");
      ADD_FAILURE() << "accepted";
    } catch (const RecordError& e) {
      EXPECT_NE(std::string(e.what()).find(c.path), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace sw
