// Path movers: the way-points in order, once or for ever, frozen axes, speeds and turning.
#include "HazardsTestSupport.h"
#include "hazards/MoveOnPath.h"

namespace sw::test {
namespace {

class MoveOnPathTest : public HazardsFixture {
 protected:
  SceneObject* Point(Vec3 position, float turnDegrees = 0) {
    SceneObject* p = scene().CreateObject("Point");
    p->GetTransform().SetPosition(position);
    p->GetTransform().SetRotation(QuatFromZ(turnDegrees));
    return p;
  }
  MoveOnPath* Mover(Vec3 start, std::vector<SceneObject*> points) {
    SceneObject* object = scene().CreateObject("Mover");
    object->GetTransform().SetPosition(start);
    auto* mover = object->AddComponent<MoveOnPath>();
    for (SceneObject* p : points) mover->points.emplace_back(p);
    return mover;
  }
  Vec3 At(const MoveOnPath* mover) const { return mover->GetTransform().Position(); }
};

TEST_F(MoveOnPathTest, ConstantSpeedTwoCoversTenUnitsInFiveSeconds) {
  MoveOnPath* mover = Mover(Vec3(0), {Point(Vec3(20, 0, 0))});
  RunSeconds(5);
  EXPECT_NEAR(At(mover).x, 10, 0.05f);
}

TEST_F(MoveOnPathTest, OnceStopsAtTheLastPointLoopingGoesBack) {
  const struct {
    bool onlyOnce;
    float xAfterSevenSeconds;  // 4 s to the second point, then 3 s back towards the first
    bool movingAtTheEnd;
  } cases[] = {{true, 4, false}, {false, 1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.onlyOnce);
    MoveOnPath* mover = Mover(Vec3(0), {Point(Vec3(0)), Point(Vec3(4, 0, 0))});
    mover->onlyOnce = c.onlyOnce;
    mover->speed = 1;
    RunSeconds(7);
    EXPECT_NEAR(At(mover).x, c.xAfterSevenSeconds, 0.1f);
    EXPECT_EQ(mover->IsMoving(), c.movingAtTheEnd);
    RunSeconds(8);  // a lap more: back at 4 and on the way again, or still at 4
    EXPECT_NEAR(At(mover).x, c.onlyOnce ? 4 : 1, 0.15f);
    scene().DestroyImmediate(&mover->Object());
  }
}

TEST_F(MoveOnPathTest, FrozenAxesKeepTheObjectsOwnCoordinate) {
  const struct {
    bool x, y;
    Vec3 end;
  } cases[] = {{false, true, {6, 1, 0}}, {true, false, {0, 3, 0}}, {false, false, {6, 3, 0}}};
  for (const auto& c : cases) {
    MoveOnPath* mover = Mover(Vec3(0, 1, 0), {Point(Vec3(6, 3, 0))});
    mover->freezeX = c.x;
    mover->freezeY = c.y;
    mover->speed = 4;
    RunSeconds(3);
    EXPECT_NEAR(glm::distance(At(mover), c.end), 0, 1e-3f) << c.x << c.y;
    scene().DestroyImmediate(&mover->Object());
  }
}

TEST_F(MoveOnPathTest, SpeedCurvesFollowTheProgressAlongTheSegment) {
  MoveOnPath* mover = Mover(Vec3(0), {Point(Vec3(10, 0, 0))});
  mover->constantSpeed = false;
  mover->speeds = {Curve({{0.0f, 1.0f}, {0.5f, 1.0f}, {0.51f, 4.0f}, {1.0f, 4.0f}})};
  RunSeconds(4);  // 1 unit per second up to half way
  EXPECT_NEAR(At(mover).x, 4, 0.1f);
  RunSeconds(2.5f);  // 1 s more to half way, then 4 units per second
  EXPECT_NEAR(At(mover).x, 10, 0.1f);
}

TEST_F(MoveOnPathTest, ProgressOfAZeroLengthSegmentIsOne) {
  EXPECT_FLOAT_EQ(MoveOnPath::Progress(0, 0), 1);
  EXPECT_FLOAT_EQ(MoveOnPath::Progress(3, 0), 1);
  EXPECT_FLOAT_EQ(MoveOnPath::Progress(2.5f, 10), 0.75f);
  EXPECT_FLOAT_EQ(MoveOnPath::Progress(12, 10), 0);
  // Way-points on top of each other (and of the mover) are passed, one a frame, for ever.
  MoveOnPath* mover = Mover(Vec3(1, 1, 0), {Point(Vec3(1, 1, 0)), Point(Vec3(1, 1, 0))});
  mover->constantSpeed = false;
  mover->speeds = {Curve({{0.0f, 0.0f}, {1.0f, 3.0f}}), Curve({{0.0f, 0.0f}, {1.0f, 3.0f}})};
  RunFrames(10);
  EXPECT_TRUE(mover->IsMoving());
  EXPECT_EQ(At(mover), Vec3(1, 1, 0));
}

TEST_F(MoveOnPathTest, TurnsTowardsEachPointsRotationUnlessToldNotTo) {
  for (const bool ignore : {false, true}) {
    MoveOnPath* mover = Mover(Vec3(0), {Point(Vec3(0), 90)});
    mover->speed = 30;  // degrees per second
    mover->rotationSpeedMultiplier = 1;
    mover->ignoreRotation = ignore;
    RunSeconds(1.5f);
    EXPECT_NEAR(mover->GetTransform().EulerAngles().z, ignore ? 0 : 45, 0.5f) << ignore;
    scene().DestroyImmediate(&mover->Object());
  }
}

// A mover with a kinematic body moves through the physics step, with the velocity that takes, so
// what it meets is pushed rather than jumped into.
TEST_F(MoveOnPathTest, AKinematicMoverMovesWithItsVelocity) {
  NoGravity();
  MoveOnPath* mover = Mover(Vec3(0), {Point(Vec3(20, 0, 0))});
  mover->speed = 5;
  mover->Object().AddComponent<BoxCollider>()->SetSize(Vec3(1));
  auto* body = mover->Object().AddComponent<Rigidbody>();
  body->SetIsKinematic(true);
  SceneObject* crate = Box("Crate", Vec3(3, 0, 0), Vec3(1), 1);
  RunSeconds(1);
  EXPECT_NEAR(body->Velocity().x, 5, 0.1f);
  EXPECT_NEAR(At(mover).x, 5, 0.15f);
  EXPECT_GT(crate->GetComponent<Rigidbody>()->Velocity().x, 2);
}

TEST_F(MoveOnPathTest, AMoveTargetReplacesThePathAndDisablingStops) {
  MoveOnPath* mover = Mover(Vec3(0), {Point(Vec3(-10, 0, 0))});
  RunSeconds(1);
  mover->SetMoveTarget(Point(Vec3(0, 10, 0)));
  RunSeconds(1);
  EXPECT_NEAR(glm::distance(At(mover), Vec3(-2, 0, 0)), 2, 0.05f);  // 2 units towards the new target
  EXPECT_GT(At(mover).y, 1.9f);
  mover->SetEnabled(false);
  RunSeconds(1);
  EXPECT_FALSE(mover->IsMoving());
  mover->SetEnabled(true);
  RunSeconds(1);
  EXPECT_FALSE(mover->IsMoving());  // enabling again does not restart it
}

}  // namespace
}  // namespace sw::test
