// What parts do frame by frame: rudder deflection, throttle and fuel, thrust fall-off, velocity
// measurement, guns, and the wing figures.
#include <gtest/gtest.h>

#include <cmath>

#include "PlaneTestSupport.h"
#include "plane/GunPart.h"
#include "plane/LiftPart.h"
#include "plane/PartAcceleration.h"
#include "plane/PlanePart.h"
#include "plane/PlaneTreePersistence.h"
#include "plane/RudderPart.h"
#include "plane/ThrustPart.h"
#include "shared/EventAggregator.h"

namespace sw {
namespace {

using test::Id;
using test::MakePart;

// ---- the signed angle ----

struct AngleCase {
  float rudderDegrees;  // direction of `from`
  float wingDegrees;    // direction of `to`
  float expected;       // positive: `from` counter-clockwise of `to`
};

class SignedAngleTest : public ::testing::TestWithParam<AngleCase> {};

// Unit vector at the given angle, counted counter-clockwise from +x.
Vec2 Direction(float degrees) {
  return {std::cos(degrees * kDegToRad), std::sin(degrees * kDegToRad)};
}

// The result must lie in the half-open range (-180, 180], so opposite directions have one valid
// answer, +180. The comparison wraps the difference first, because rounding could otherwise turn a
// correct half turn into an error of 360.
TEST_P(SignedAngleTest, IsTheTrueAngleOnEitherSideAndBeyondNinetyDegrees) {
  const auto c = GetParam();
  const float angle = RudderPart::CalculateSignedAngle(Direction(c.rudderDegrees), Direction(c.wingDegrees));
  EXPECT_GT(angle, -180.0f);
  EXPECT_LE(angle, 180.0f);
  // Directions built from rounded sines and cosines: ±180 are the same angle.
  EXPECT_NEAR(WrapDegrees180(angle - c.expected), 0, 1e-3f) << angle;
}

// The last rows have a `to` that is not on the x axis, so a plain subtraction is not always
// enough: 350 - 20 is 330, which has to come out as -30, while 100 - 200 is already in range at
// -100.
INSTANTIATE_TEST_SUITE_P(Rudder, SignedAngleTest,
                         ::testing::Values(AngleCase{0, 0, 0}, AngleCase{30, 0, 30}, AngleCase{-30, 0, -30},
                                           AngleCase{90, 0, 90}, AngleCase{120, 0, 120},
                                           AngleCase{-120, 0, -120}, AngleCase{170, 0, 170},
                                           AngleCase{-170, 0, -170}, AngleCase{180, 0, 180},
                                           AngleCase{100, 200, -100}, AngleCase{350, 20, -30},
                                           AngleCase{45, -45, 90}));

// These vectors are exact, with no rounded sines, so the results are compared exactly. A zero
// vector has no direction, and 0 is the agreed answer for it rather than NaN.
TEST(SignedAngle, OppositeVectorsGivePlusOneEightyAndZeroVectorsZero) {
  EXPECT_EQ(RudderPart::CalculateSignedAngle(Vec2(-1, 0), Vec2(1, 0)), 180);
  EXPECT_EQ(RudderPart::CalculateSignedAngle(Vec2(0, 1), Vec2(0, -1)), 180);
  EXPECT_EQ(RudderPart::CalculateSignedAngle(Vec2(0), Vec2(1, 0)), 0);
}

// ---- parts in a scene ----

class PartBehaviourTest : public test::PlaneFixture {
 protected:
  PlaneTreePersistence& store() { return PlaneTreePersistence::Instance(); }
  SceneObject* PartObject(const std::string& id) { return store().planePartIDMapping.at(id).Get(); }

  // A wing (root, turned by wingAngle) with a rudder hung on it at rudderAngle.
  RudderPart* BuildRudderOnWing(float rudderAngle, float wingAngle = 0,
                                const std::string& axis = "VerticalStick1") {
    PlaneTreeJsonFormat plane;
    plane.PlaneParts = {MakePart("TestWing", Id(1)),
                        MakePart("TestRudder", Id(2), Id(1), {-0.4f, 0}, rudderAngle)};
    plane.PlaneParts[1].UIAxisName = axis;
    plane.LiftParts = {LiftPartData{Id(1), 2, 0.8f, 0.2f, {0.25f, 0}}};
    plane.RudderParts = {RudderPartData{Id(2), 10}};
    SceneObject* root = store().CreatePlaneFromJsonFormat(plane);
    // The rudder is a child of the wing, so turning the root carries it along and leaves the angle
    // between the two at rudderAngle. A test passing a wingAngle other than 0 thus checks that the
    // rudder measures against its wing and not against the world.
    root->GetTransform().SetRotation(QuatFromZ(wingAngle));
    // One frame must pass before the rudder is handed out: that is when it finds its rest angle,
    // which the tests read straight away.
    RunFrames(1);
    return PartObject(Id(2))->GetComponent<RudderPart>();
  }

  // Builds a lone thruster as the root, with force 10 and FalloffVelocity 20. No frame is run
  // here, so callers see the state right after the build and must call RunFrames themselves before
  // they read a throttle.
  ThrustPart* BuildThruster(float maxFuel, Vector3Serializable scale = {1, 1, 1}) {
    PlaneTreeJsonFormat plane;
    plane.PlaneParts = {MakePart("TestThruster", Id(1))};
    plane.PlaneParts[0].UIAxisName = "HorizontalStick2";
    plane.PlaneParts[0].LocalScale = scale;
    // Both coordinates unset means "not measured yet": the part then has to work out its thrust
    // centre from its own marker.
    plane.ThrustParts = {ThrustPartData{Id(1), 10, {kThrustCenterUnset, kThrustCenterUnset}, maxFuel, 20}};
    store().CreatePlaneFromJsonFormat(plane);
    return PartObject(Id(1))->GetComponent<ThrustPart>();
  }
};

// With the rest angle at 0 the swing is even on both sides, 30 degrees per unit of axis: 0.5 gives
// 15 degrees and a rotation percentage of 0.5. The wing stands at 25 degrees, which must not leak
// into the result.
TEST_F(PartBehaviourTest, ARudderParallelToItsWingSwingsThirtyDegreesEachWay) {
  RudderPart* rudder = BuildRudderOnWing(0, 25);
  for (const auto& [axis, angle] : {std::pair{1.0f, 30.0f}, {-1.0f, -30.0f}, {0.5f, 15.0f}, {0.0f, 0.0f}}) {
    VirtualAxes::Set("VerticalStick1", axis);
    RunFrames(1);
    EXPECT_NEAR(rudder->CurrentAngleToWing(), angle, 1e-3f) << axis;
    EXPECT_NEAR(rudder->currentRotationPercentage, angle / 30, 1e-5f);
  }
  // The loop ended with the axis at 0, so the rudder is back in line with its wing and modifies
  // nothing.
  EXPECT_NEAR(rudder->GetCurrentAngleOfAttackModification(), 0, 1e-5f);
}

TEST_F(PartBehaviourTest, ARudderPlacedBeyondTheLimitRestsAtTheLimit) {
  RudderPart* rudder = BuildRudderOnWing(40);
  EXPECT_NEAR(rudder->CurrentAngleToWing(), 30, 1e-3f);
  // Each polynomial gives the angle as [0] + [1] × axis, one for each sign of the axis. Resting at
  // 30, the negative side needs a slope of 60 to reach the far limit: 30 + 60 × -1 = -30. The
  // positive side has no room left, so its slope is 0 and the rudder stays at 30 however far the
  // stick goes.
  EXPECT_FLOAT_EQ(rudder->axisNegativeValuePolynomial[0], 30);
  EXPECT_FLOAT_EQ(rudder->axisNegativeValuePolynomial[1], 60);
  EXPECT_FLOAT_EQ(rudder->axisPositiveValuePolynomial[0], 30);
  EXPECT_FLOAT_EQ(rudder->axisPositiveValuePolynomial[1], 0);
  for (const auto& [axis, angle] : {std::pair{-1.0f, -30.0f}, {0.0f, 30.0f}, {0.6f, 30.0f}, {1.0f, 30.0f}}) {
    VirtualAxes::Set("VerticalStick1", axis);
    RunFrames(1);
    EXPECT_NEAR(rudder->CurrentAngleToWing(), angle, 1e-3f) << axis;
  }
}

TEST_F(PartBehaviourTest, ARudderPlacedBeyondNinetyDegreesTurnsToTheLimitOnItsOwnSide) {
  for (const float placed : {120.0f, -120.0f, 170.0f}) {
    SCOPED_TRACE(placed);
    RudderPart* rudder = BuildRudderOnWing(placed);
    // The limit is chosen by the sign of the placed angle, so 170 settles at +30 and -120 at -30;
    // neither flips to the other side of the wing.
    const float side = placed > 0 ? 1.0f : -1.0f;
    EXPECT_NEAR(rudder->CurrentAngleToWing(), side * 30, 1e-3f);
    // It turned about its pivot: the pivot has not moved from where the placement put it.
    const Transform& wing = rudder->Object().Parent()->GetTransform();
    // The placement puts the rudder's origin at (-0.4, 0) in the wing's frame, and the pivot sits
    // off that origin, turned by the placed angle. Turning back to the limit about the origin
    // instead of the pivot would move this point.
    const Vec3 expectedPivot =
        wing.TransformPoint(Vec3(-0.4f, 0, 0) + QuatFromZ(placed) * rudder->rotationPointLocal);
    const Vec3 pivot = rudder->GetTransform().TransformPoint(rudder->rotationPointLocal);
    EXPECT_NEAR(glm::distance(pivot, expectedPivot), 0, 1e-5f);
    // Every pass builds parts with the same ids, so the scene is emptied before the next one.
    // `rudder` is gone after this.
    Engine::Get().ResetScene();
  }
}

TEST_F(PartBehaviourTest, AnInvertedAxisTurnsTheRudderTheOtherWay) {
  RudderPart* rudder = BuildRudderOnWing(0);
  // The flag is set after the rudder has already run a frame, so inversion has to be honoured when
  // the axis is read and cannot be fixed at build time.
  PartObject(Id(2))->GetComponent<PlanePart>()->SetAxisInverted(true);
  VirtualAxes::Set("VerticalStick1", 1);
  RunFrames(1);
  EXPECT_NEAR(rudder->CurrentAngleToWing(), -30, 1e-3f);
}

TEST_F(PartBehaviourTest, AnUnboundRudderIgnoresTheAxes) {
  // An empty axis name means unbound. The full deflection on VerticalStick1 must not reach the
  // rudder, which keeps the 10 degrees it was placed at.
  RudderPart* rudder = BuildRudderOnWing(10, 0, "");
  VirtualAxes::Set("VerticalStick1", 1);
  RunFrames(2);
  EXPECT_NEAR(rudder->CurrentAngleToWing(), 10, 1e-3f);
}

TEST_F(PartBehaviourTest, ThrottleFollowsTheAxisAndBurnsFuelOnlyInFlight) {
  ThrustPart* thruster = BuildThruster(0.9f, {2, 1, 1.5f});
  VirtualAxes::Set("HorizontalStick2", 0.5f);
  RunFrames(1);
  EXPECT_FLOAT_EQ(thruster->GetCurrentThrustPercentage(), 0.5f);
  // Here 0.5 × 10 × (2 × 1 × 1.5) = 15.
  EXPECT_FLOAT_EQ(thruster->GetCurrentThrustForce(), 0.5f * 10 * 3);  // throttle × force × scale volume
  EXPECT_FLOAT_EQ(thruster->currentFuel, 0.9f);  // standing in the workshop: no fuel burnt
  bool flying = true;
  // The link captures `flying` by reference, so the test later ends the flight by changing the
  // variable alone.
  PlaneLinks::Get().isActivePlaneSimulated = [&] { return flying; };
  VirtualAxes::Set("HorizontalStick2", 1);
  RunFrames(1);
  EXPECT_NEAR(thruster->currentFuel, 0.9f - 0.02f * 1 * 10, 1e-6f);  // frame time × throttle × consumption
  VirtualAxes::Set("HorizontalStick2", 7);                           // clamped to full
  // The tank holds 0.7 now and full throttle burns 0.2 a frame: 0.5, 0.3, 0.1, then just below
  // zero on the fourth. An unclamped 7 would burn 1.4 in the first of these frames, and the thrust
  // would already be gone when it is checked below.
  RunFrames(4);
  EXPECT_LE(thruster->currentFuel, 0);
  EXPECT_GT(thruster->GetCurrentThrustForce(), 0);  // the frame that emptied the tank still pushed
  RunFrames(1);
  EXPECT_EQ(thruster->GetCurrentThrustForce(), 0);
  EXPECT_EQ(thruster->GetCurrentThrustPercentage(), 0);
  thruster->IncreaseFuel(5);
  EXPECT_FLOAT_EQ(thruster->currentFuel, 0.9f);  // never above MaxFuel
  // Out of flight the full throttle gives the whole 1 × 10 × 3 again.
  flying = false;
  RunFrames(1);
  EXPECT_FLOAT_EQ(thruster->GetCurrentThrustForce(), 30);
}

TEST_F(PartBehaviourTest, ThrustFallsOffWithForwardSpeed) {
  ThrustPart* thruster = BuildThruster(10);
  auto* speed = thruster->Object().GetComponent<PartAcceleration>();
  ASSERT_NE(speed, nullptr);
  // The thruster pushes along its local x axis. Turned by 90 degrees, forward is world +y, so only
  // the y part of a velocity may count. Velocities are assigned by hand and no frame is run in
  // between, since PartAcceleration would replace them with measured ones.
  thruster->GetTransform().SetRotation(QuatFromZ(90));                              // pointing up
  for (const auto& [velocity, multiplier] : {std::pair{Vec3(0, 10, 0), 0.984375f},  // half of FalloffVelocity
                                             {Vec3(0, 20, 0), 0.0f},                // at FalloffVelocity
                                             {Vec3(0, 50, 0), 0.0f},
                                             {Vec3(0, -20, 0), 1.0f},    // backwards
                                             {Vec3(20, 0, 0), 1.0f}}) {  // sideways
    // 0.984375 is 1 - (10 ÷ 20)^6, or 1 - 1/64: thrust hardly drops at half the speed and is gone
    // at the full one. Beyond it the multiplier stays at 0 and never turns negative.
    speed->Velocity = velocity;
    EXPECT_NEAR(thruster->CalculateFalloffMultiplier(), multiplier, 1e-6f);
  }
  // With a fall-off velocity of 0 a ratio of speeds cannot be formed. The slightest forward
  // movement then removes all thrust, and standing still keeps all of it.
  thruster->data.FalloffVelocity = 0;
  speed->Velocity = Vec3(0, 1e-3f, 0);
  EXPECT_EQ(thruster->CalculateFalloffMultiplier(), 0);
  speed->Velocity = Vec3(0);
  EXPECT_EQ(thruster->CalculateFalloffMultiplier(), 1);
}

TEST_F(PartBehaviourTest, AnUnmeasuredThrustCentreIsTakenFromTheThrustPoint) {
  ThrustPart* thruster = BuildThruster(10, {2, 2, 2});
  const ThrustPartData& data = thruster->GetLatestData();
  // Marker 2 of the template, (-0.3, 0.1), moved by the ratio 2 ÷ 0.5.
  EXPECT_FLOAT_EQ(data.ThrustCenter.x, -1.2f);
  EXPECT_FLOAT_EQ(data.ThrustCenter.y, 0.4f);
  // A thruster made without a record starts out as unset, so an unmeasured centre can be told from
  // one that really lies at 0.
  ThrustPart fresh;
  EXPECT_EQ(fresh.data.ThrustCenter.x, kThrustCenterUnset);
}

TEST_F(PartBehaviourTest, PartAccelerationMeasuresMovementPerStep) {
  SceneObject* o = scene().CreateObject("Mover");
  auto* measure = o->AddComponent<PartAcceleration>();
  // This frame gives the component a position to compare with, so the next one measures only the
  // move made below.
  RunFrames(1);
  o->GetTransform().SetPosition(Vec3(0.1f, 0, 0));
  RunFrames(1);
  EXPECT_NEAR(measure->Velocity.x, 5, 1e-4f);  // 0.1 in one 0.02 s step
  // The velocity went from 0 to 5 within the same 0.02 s step: 5 ÷ 0.02 = 250. The division
  // enlarges rounding errors too, hence the wider tolerance.
  EXPECT_NEAR(measure->Acceleration.x, 250, 1e-2f);
  // Nothing moved in this step, so the velocity drops straight to 0; earlier steps are not
  // averaged in.
  RunFrames(1);
  EXPECT_NEAR(measure->Velocity.x, 0, 1e-6f);
}

class GunTest : public PartBehaviourTest {
 protected:
  // Builds a one-part plane whose root carries the gun, counts its shots through FiredEvent and
  // runs one frame. The gun is not launched yet, and an empty axis leaves it unbound.
  GunPart* BuildGun(const std::string& axis = "AButton") {
    PlaneTreeJsonFormat plane;
    plane.PlaneParts = {MakePart("TestGunBody", Id(1))};
    plane.PlaneParts[0].UIAxisName = axis;
    plane.StructuralParts = {StructuralPartData{Id(1)}};
    root_ = store().CreatePlaneFromJsonFormat(plane);
    root_->GetTransform().SetPosition(Vec3(2, 1, 0));
    GunPart* gun = root_->GetComponent<GunPart>();
    gun->FiredEvent.AddListener([this] { ++shots_; }, this, 1);
    RunFrames(1);
    return gun;
  }
  // Goes through the bus, as the gun learns of a launch from the event. Call it after BuildGun,
  // which sets root_.
  void Launch() { EventAggregator::Instance().PlaneLaunchedEvent.Invoke(root_); }
  int shots_ = 0;
  SceneObject* root_ = nullptr;
};

TEST_F(GunTest, FiresOnlyAfterLaunchWithAPositiveAxisAndAmmo) {
  GunPart* gun = BuildGun();
  VirtualAxes::Set("AButton", 1);
  // 30 frames are 0.6 s, more than two cooldowns, so a silent gun here is held back by the missing
  // launch and not by the wait between shots.
  RunFrames(30);
  EXPECT_EQ(shots_, 0);  // not launched yet
  Launch();
  VirtualAxes::Set("AButton", 0);
  RunFrames(30);
  EXPECT_EQ(shots_, 0);  // axis at rest
  VirtualAxes::Set("AButton", 1);
  RunFrames(100);  // 2 s at one shot per 0.25 s, but only 3 rounds
  EXPECT_EQ(shots_, 3);
  EXPECT_EQ(gun->ammo, 0);
}

TEST_F(GunTest, ShotsAreSpacedByTheCooldown) {
  GunPart* gun = BuildGun();
  // The template's 3 rounds would also stop the count at 3; with 100 the cooldown is the only
  // limit left.
  gun->ammo = 100;
  Launch();
  VirtualAxes::Set("AButton", 1);
  RunFrames(50);         // one second of game time
  EXPECT_EQ(shots_, 3);  // at 0.26 s, 0.52 s and 0.78 s: a shot needs strictly more than the cooldown
  // The fourth shot falls in these frames, at 1.04 s, and they run to 1.2 s so that its reload is
  // over too when the counts are compared.
  RunFrames(10);
  EXPECT_EQ(gun->ReloadCount(), shots_);  // each shot is followed 0.1 s later by the reload
}

TEST_F(GunTest, AProjectileLeavesTheMuzzle) {
  GunPart* gun = BuildGun();
  SceneObject* launched = nullptr;
  // The link has to be in place before Fire(), which hands the new projectile over during the
  // call.
  PlaneLinks::Get().launchProjectile = [&](GunPart& from, SceneObject& projectile) {
    EXPECT_EQ(&from, gun);
    launched = &projectile;
  };
  // Called directly, so neither launch, axis nor cooldown matters here. With the plane at (2, 1)
  // and not turned, the muzzle's offset of (0.6, 0.1) puts the projectile at (2.6, 1.1).
  SceneObject* projectile = gun->Fire();
  ASSERT_NE(projectile, nullptr);
  EXPECT_EQ(projectile, launched);
  EXPECT_EQ(projectile->Name(), "TestBullet(Clone)");
  EXPECT_NEAR(glm::distance(projectile->GetTransform().Position(), Vec3(2.6f, 1.1f, 0)), 0, 1e-6f);
  EXPECT_EQ(shots_, 1);
}

// Launch, axis and waiting time match a case in which the gun does fire; only the binding is
// missing.
TEST_F(GunTest, AnUnboundGunNeverFires) {
  BuildGun("");
  Launch();
  VirtualAxes::Set("AButton", 1);
  RunFrames(30);
  EXPECT_EQ(shots_, 0);
}

TEST_F(PartBehaviourTest, WingFigures) {
  PlaneTreeJsonFormat plane;
  plane.PlaneParts = {MakePart("TestWing", Id(1))};
  plane.PlaneParts[0].AreaCrossSectionY = 0.5f;
  plane.PlaneParts[0].LocalScale = {2, 0.25f, 1};
  plane.LiftParts = {LiftPartData{Id(1), 2, 0.8f, 0.2f, {0.25f, 0}}};
  store().CreatePlaneFromJsonFormat(plane);
  auto* wing = PartObject(Id(1))->GetComponent<LiftPart>();
  EXPECT_FLOAT_EQ(wing->GetWingArea(), 0.5f);
  EXPECT_FLOAT_EQ(wing->GetWingAspectRatio(), 8);  // 2² ÷ 0.5
  EXPECT_FLOAT_EQ(wing->GetBreakForceMultiplier(), 2);
  EXPECT_EQ(wing->GetDragCenter(), Vector2Serializable(0.05f, -0.01f));
  wing->data.PartID = "stale";  // capture copies the part's PartID over a stale one
  EXPECT_EQ(wing->GetLatestData().PartID, Id(1));
  // Changed on the live part after the build, so the aspect ratio must be worked out from the
  // current record on each call.
  wing->GetPlanePart()->data.AreaCrossSectionY = 0;
  EXPECT_EQ(wing->GetWingAspectRatio(), 0);  // no area, no lift: never a division by zero
}

TEST_F(PartBehaviourTest, PlanePartReadsItsMarkersAndBinding) {
  PlaneTreeJsonFormat plane;
  plane.PlaneParts = {MakePart("TestBody", Id(1))};
  plane.StructuralParts = {StructuralPartData{Id(1)}};
  store().CreatePlaneFromJsonFormat(plane);
  auto* part = PartObject(Id(1))->GetComponent<PlanePart>();
  EXPECT_EQ(part->MassCenterLocal(), Vec3(0.1f, 0.05f, 0));
  EXPECT_EQ(part->Health(), 100);
  IInputBindable& bindable = *part;
  // Binding through the interface must write into the part's own record, because that record is
  // what a capture saves.
  bindable.SetInputAxisName("BButton");
  bindable.SetAxisInverted(true);
  EXPECT_EQ(part->data.UIAxisName, "BButton");
  EXPECT_TRUE(part->data.InvertAxis);
}

}  // namespace
}  // namespace sw
