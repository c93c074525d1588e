// How bodies move: gravity, locks, forces and torques, kinematic moves, teleports, drag, sleep.
#include <cmath>

#include "PhysicsFixture.h"

namespace sw {
namespace {

using BodyMotionTest = PhysicsTest;

// Records what the transform shows while the frame draws.
struct Watcher : Component {
  SW_COMPONENT(Watcher)
  float seenX = -1;
  void LateUpdate() override { seenX = GetTransform().Position().x; }
};

TEST_F(BodyMotionTest, FallsUnderGravityByTheSemiImplicitEulerDistance) {
  Rigidbody* rb = Crate(Vec3(0, 10, 0));
  const int n = 25;
  Steps(n);
  // v grows by g·dt each step before the position moves by v·dt: y = −g·dt²·n(n+1)/2.
  const float expected = 10 - 9.81f * kDt * kDt * n * (n + 1) / 2;
  EXPECT_NEAR(rb->GetTransform().Position().y, expected, 1e-4f);
  EXPECT_NEAR(rb->Velocity().y, -9.81f * kDt * n, 1e-4f);
  EXPECT_EQ(World().StepCount(), static_cast<std::uint64_t>(n));
}

TEST_F(BodyMotionTest, SceneGravityAndUseGravityDecideTheFall) {
  Rigidbody* floating = Crate(Vec3(0, 10, 0), 1, "Floating");
  floating->SetUseGravity(false);
  Rigidbody* sideways = Crate(Vec3(5, 10, 0), 1, "Sideways");
  World().SetGravity(Vec3(2, 0, 0));
  Steps(10);
  EXPECT_EQ(floating->GetTransform().Position(), Vec3(0, 10, 0));
  EXPECT_NEAR(sideways->Velocity().x, 2 * kDt * 10, 1e-5f);
  EXPECT_NEAR(sideways->GetTransform().Position().y, 10, 1e-6f);
}

TEST_F(BodyMotionTest, PlanarLocksKeepDepthAndOffPlaneRotationAtZero) {
  Ground();
  // Off-centre parts make a lopsided body that would tumble in 3D. The automatic body has its
  // inertia's axes tilted; the flying one is set up as the game's planes are (centre of mass in
  // the x-y plane, diagonal inertia), where the locked values stay exactly zero.
  struct Case {
    const char* name;
    bool asPlane;
    float tolerance;
  };
  for (const Case& c : {Case{"Automatic", false, 1e-6f}, Case{"Plane", true, 0}}) {
    SCOPED_TRACE(c.name);
    SceneObject* plane = Object(c.name, Vec3(c.asPlane ? 10.0f : 0.0f, 3, 0));
    Box(Object("Wing", Vec3(0.5f, 0, 1.5f), plane), Vec3(1, 0.1f, 2));
    Box(Object("Tail", Vec3(-2, 0.4f, -0.3f), plane), Vec3(0.5f, 0.5f, 0.5f));
    auto* rb = plane->AddComponent<Rigidbody>();
    rb->SetConstraints(RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotationX |
                       RigidbodyConstraints::FreezeRotationY);
    if (c.asPlane) {
      rb->SetCenterOfMass(Vec3(-0.3f, 0.1f, 0));
      rb->SetInertiaTensor(Vec3(0.4f, 0.6f, 0.8f));
      rb->SetInertiaTensorRotation(Quat(1, 0, 0, 0));
    }
    rb->SetVelocity(Vec3(4, 1, 3));
    rb->SetAngularVelocity(Vec3(2, 3, 1));
    for (int i = 0; i < 100; ++i) {
      rb->AddForceAtPosition(Vec3(0, 5, 7), plane->GetTransform().TransformPoint(Vec3(1, 0, 2)));
      Steps(1);
    }
    const Transform& t = plane->GetTransform();
    EXPECT_NEAR(t.Position().z, 0, c.tolerance);
    EXPECT_EQ(rb->Velocity().z, 0.0f);
    EXPECT_EQ(rb->AngularVelocity().x, 0.0f);
    EXPECT_EQ(rb->AngularVelocity().y, 0.0f);
    // The rotation stays a turn about z alone.
    EXPECT_NEAR(t.Rotation().x, 0, c.tolerance);
    EXPECT_NEAR(t.Rotation().y, 0, c.tolerance);
    EXPECT_GT(std::fabs(t.Rotation().z), 0.01f);
  }
}

TEST_F(BodyMotionTest, ForceModesChangeVelocityAsTheirUnitsSay) {
  World().SetGravity(Vec3(0));
  struct Case {
    ForceMode mode;
    float expectedVelocityX;  // after one step, 2 kg body, argument 10 along x
  };
  const Case cases[] = {
      {ForceMode::Force, 10 / 2.0f * kDt},
      {ForceMode::Acceleration, 10 * kDt},
      {ForceMode::Impulse, 10 / 2.0f},
      {ForceMode::VelocityChange, 10},
  };
  for (const auto& c : cases) {
    Rigidbody* rb = Crate(Vec3(0), 2);
    rb->AddForce(Vec3(10, 0, 0), c.mode);
    Steps(1);
    EXPECT_NEAR(rb->Velocity().x, c.expectedVelocityX, 1e-5f) << static_cast<int>(c.mode);
    Steps(1);  // forces do not carry over into the next step
    EXPECT_NEAR(rb->Velocity().x, c.expectedVelocityX, 1e-5f) << static_cast<int>(c.mode);
    scene->DestroyImmediate(&rb->Object());
  }
}

TEST_F(BodyMotionTest, ForceAtAPointOffTheCentreTurnsTheBody) {
  World().SetGravity(Vec3(0));
  Rigidbody* rb = Crate(Vec3(0), 1);
  rb->SetInertiaTensor(Vec3(0.5f));
  rb->SetAngularDrag(0);
  // 10 N along +y at 1 m along +x: 10 N·m about +z.
  rb->AddForceAtPosition(Vec3(0, 10, 0), Vec3(1, 0, 0));
  Steps(1);
  EXPECT_NEAR(rb->Velocity().y, 10 * kDt, 1e-5f);
  EXPECT_NEAR(rb->AngularVelocity().z, 10 / 0.5f * kDt, 1e-4f);
  EXPECT_NEAR(rb->AngularVelocity().x, 0, 1e-6f);
  // The point ahead of the centre now rises faster than the centre.
  EXPECT_GT(rb->GetPointVelocity(rb->WorldCenterOfMass() + Vec3(1, 0, 0)).y, rb->Velocity().y);
}

TEST_F(BodyMotionTest, PointVelocityAddsTheSpin) {
  World().SetGravity(Vec3(0));
  Rigidbody* rb = Crate(Vec3(2, 0, 0));
  rb->SetVelocity(Vec3(1, 0, 0));
  rb->SetAngularVelocity(Vec3(0, 0, 3));
  const Vec3 v = rb->GetPointVelocity(Vec3(2, 1, 0));  // 1 m above the centre
  EXPECT_NEAR(v.x, 1 - 3, 1e-5f);                      // ω × r = (0,0,3) × (0,1,0) = (−3, 0, 0)
  EXPECT_NEAR(v.y, 0, 1e-5f);
}

TEST_F(BodyMotionTest, ExplosionPushesAwayWithLinearFalloffAndNothingBeyondItsRadius) {
  World().SetGravity(Vec3(0));
  Rigidbody* near = Crate(Vec3(2, 0, 0), 1, "Near");
  Rigidbody* far = Crate(Vec3(20, 0, 0), 1, "Far");
  for (Rigidbody* rb : {near, far}) rb->AddExplosionForce(100, Vec3(0), 10, 0, ForceMode::Impulse);
  Steps(1);
  EXPECT_NEAR(near->Velocity().x, 100 * (1 - 2 / 10.0f), 1e-3f);
  EXPECT_NEAR(near->Velocity().y, 0, 1e-5f);
  EXPECT_EQ(far->Velocity(), Vec3(0));
}

TEST_F(BodyMotionTest, MovingTheTransformTeleportsAndKeepsTheVelocity) {
  World().SetGravity(Vec3(0));
  Rigidbody* rb = Crate(Vec3(0));
  rb->SetVelocity(Vec3(1, 0, 0));
  Steps(1);
  rb->GetTransform().SetPosition(Vec3(50, 5, 0));
  Steps(1);
  EXPECT_NEAR(rb->GetTransform().Position().x, 50 + kDt, 1e-4f);
  EXPECT_NEAR(rb->GetTransform().Position().y, 5, 1e-5f);
  EXPECT_NEAR(rb->Velocity().x, 1, 1e-6f);
}

TEST_F(BodyMotionTest, KinematicBodiesFollowMovePositionWithAVelocityAndIgnoreForces) {
  Rigidbody* rb = Crate(Vec3(0));
  rb->SetIsKinematic(true);
  rb->AddForce(Vec3(1000, 0, 0));
  Steps(3);
  EXPECT_EQ(rb->GetTransform().Position(), Vec3(0));
  rb->MovePosition(Vec3(0.1f, 0, 0));
  Steps(1);
  EXPECT_NEAR(rb->GetTransform().Position().x, 0.1f, 1e-6f);
  EXPECT_NEAR(rb->Velocity().x, 0.1f / kDt, 1e-3f);
  // Made dynamic again it keeps the velocity it had and falls.
  rb->SetIsKinematic(false);
  rb->SetVelocity(Vec3(0, 0, 2));
  Steps(1);
  EXPECT_NEAR(rb->Velocity().y, -9.81f * kDt, 1e-4f);
  EXPECT_NEAR(rb->GetTransform().Position().z, 2 * kDt, 1e-5f);
}

TEST_F(BodyMotionTest, KinematicBodyPushesADynamicOne) {
  World().SetGravity(Vec3(0));
  Rigidbody* pusher = Crate(Vec3(0), 1, "Pusher");
  pusher->SetIsKinematic(true);
  Rigidbody* ball = Crate(Vec3(1.5f, 0, 0), 1, "Ball");
  for (int i = 1; i <= 30; ++i) {
    pusher->MovePosition(Vec3(0.05f * i, 0, 0));
    Steps(1);
  }
  EXPECT_GT(ball->GetTransform().Position().x, 1.6f);
  EXPECT_NEAR(pusher->GetTransform().Position().x, 1.5f, 1e-5f);
}

TEST_F(BodyMotionTest, DragSlowsByOnePlusDragTimesDt) {
  World().SetGravity(Vec3(0));
  Rigidbody* rb = Crate(Vec3(0));
  rb->SetDrag(5);
  rb->SetAngularDrag(0);
  rb->SetVelocity(Vec3(10, 0, 0));
  Steps(2);
  EXPECT_NEAR(rb->Velocity().x, 10 / std::pow(1 + 5 * kDt, 2), 1e-4f);
}

TEST_F(BodyMotionTest, SleepingBodiesStayUntilWokenOrPushed) {
  World().SetGravity(Vec3(0, -9.81f, 0));
  Rigidbody* rb = Crate(Vec3(0, 5, 0));
  rb->Sleep();
  Steps(5);
  EXPECT_TRUE(rb->IsSleeping());
  EXPECT_EQ(rb->GetTransform().Position(), Vec3(0, 5, 0));
  rb->AddForce(Vec3(0, 1, 0));
  Steps(1);
  EXPECT_FALSE(rb->IsSleeping());
  EXPECT_LT(rb->GetTransform().Position().y, 5);
}

TEST_F(BodyMotionTest, RejectsNonFiniteValuesWithTheObjectsName) {
  Rigidbody* rb = Crate(Vec3(0));
  try {
    rb->SetMass(NAN);
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("'Crate'"), std::string::npos) << e.what();
  }
  EXPECT_THROW(rb->SetVelocity(Vec3(INFINITY, 0, 0)), std::invalid_argument);
  EXPECT_THROW(rb->SetDrag(-1), std::invalid_argument);
  rb->SetMass(0);  // raised to the smallest mass, not refused
  EXPECT_GT(rb->Mass(), 0);
}

TEST_F(BodyMotionTest, InterpolatedBodiesBlendBetweenStepsAndShowTheTruePoseAfterTheFrame) {
  World().SetGravity(Vec3(0));
  Engine::Get().SetFixedStepMode(false);
  Rigidbody* rb = Crate(Vec3(0));
  rb->SetInterpolation(RigidbodyInterpolation::Interpolate);
  rb->SetVelocity(Vec3(1, 0, 0));
  auto* watcher = rb->Object().AddComponent<Watcher>();
  Engine::Get().Frame(kDt);         // one step: previous x 0, current x 0.02
  Engine::Get().Frame(kDt * 0.5f);  // no step; half-way between the two poses
  EXPECT_NEAR(watcher->seenX, 0.5f * kDt, 1e-5f);
  EXPECT_NEAR(rb->GetTransform().Position().x, kDt, 1e-6f);  // after the frame: the true pose
  Engine::Get().Frame(kDt * 0.5f);                           // a step again
  EXPECT_NEAR(rb->GetTransform().Position().x, 2 * kDt, 1e-5f);
}

TEST_F(BodyMotionTest, SameSceneGivesTheSameFlightBitForBit) {
  const auto run = [this] {
    Engine::Get().Reset();
    Engine::Get().SetFixedStepMode(true);
    scene = &Engine::Get().ActiveScene();
    Ground();
    Rigidbody* a = Crate(Vec3(0, 3, 0), 2, "A");
    Rigidbody* b = Crate(Vec3(0.4f, 5, 0.2f), 1, "B");
    a->SetAngularVelocity(Vec3(1, 2, 3));
    b->SetVelocity(Vec3(-1, 0, 0));
    for (int i = 0; i < 120; ++i) {
      a->AddForceAtPosition(Vec3(0, 3, 1), a->GetTransform().TransformPoint(Vec3(0.5f, 0, 0)));
      Steps(1);
    }
    return std::make_pair(a->GetTransform().Position(), b->GetTransform().Rotation());
  };
  const auto first = run();
  const auto second = run();
  EXPECT_EQ(first.first, second.first);
  EXPECT_EQ(first.second, second.second);
}

}  // namespace
}  // namespace sw
