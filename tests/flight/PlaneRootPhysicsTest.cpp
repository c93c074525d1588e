// The flight root: the body it sets up, the forces it applies, wind, and tearing parts off.
#include "FlightTestSupport.h"
#include "flight/WindSource.h"
#include "plane/LiftPart.h"
#include "plane/ThrustPart.h"
#include "platform/input/VirtualAxes.h"

namespace sw::test {
namespace {

class PlaneRootPhysicsTest : public FlightFixture {
 protected:
  void SetUp() override {
    FlightFixture::SetUp();
    scene().GetSystem<PhysicsWorld>().SetGravity(Vec3(0));  // only the plane's own forces
  }
  // A plane whose root is a body of x area `rootAreaX` with one child body.
  static PlaneTreeJsonFormat BodyWithChild(float rootStrength, float childStrength, float childAreaX) {
    PlaneTreeJsonFormat plane;
    plane.PlaneParts = {FlightPart("FlightBody", Id(1)), FlightPart("FlightBody", Id(2), Id(1), {1, 0})};
    plane.PlaneParts[0].Strength = rootStrength;
    plane.PlaneParts[0].AreaCrossSectionX = 0;
    plane.PlaneParts[0].AreaCrossSectionY = 0;
    plane.PlaneParts[1].Strength = childStrength;
    plane.PlaneParts[1].AreaCrossSectionX = childAreaX;
    plane.PlaneParts[1].AreaCrossSectionY = 0;
    plane.StructuralParts = {StructuralPartData{Id(1)}, StructuralPartData{Id(2)}};
    return plane;
  }
  // A lone wing of area 1, CL0 0.2, lift centre (0.5, 0), no drag of its own.
  static PlaneTreeJsonFormat LoneWing() {
    PlaneTreeJsonFormat plane;
    plane.PlaneParts = {FlightPart("FlightWing", Id(1))};
    plane.PlaneParts[0].AreaCrossSectionX = 0;
    plane.PlaneParts[0].AreaCrossSectionY = 1;
    plane.LiftParts = {LiftPartData{Id(1), 2, 0.8f, 0.2f, {0.5f, 0}}};
    return plane;
  }
};

TEST_F(PlaneRootPhysicsTest, SetUpGivesTheBodyMassCentreAndInertiaOfTheParts) {
  PlaneTreeJsonFormat plane;
  plane.PlaneParts = {FlightPart("FlightBody", Id(1)), FlightPart("FlightWing", Id(2), Id(1), {1, 0.5f}, 90)};
  plane.PlaneParts[1].SurfaceArea = 2;
  plane.PlaneParts[1].WeightPerArea = 0.25f;
  plane.StructuralParts = {StructuralPartData{Id(1)}};
  plane.LiftParts = {LiftPartData{Id(2), 2, 0.8f, 0, {}}};

  // Masses 0.5 and 0.5; mass markers at (0.05, 0) and, turned by 90°, at (1, 0.45). Boxes of
  // half extents (0.5, 0.15, 0.15) and (0.025, 0.3, 1) in the world, 0.05 from their markers.
  struct {
    Vec3 position;
    float angle;
    Vec3 inertia;
  } placements[] = {
      {Vec3(0), 0, Vec3(0.049059433f, 0.054814641f, 0.617630209f)},
      // A turned root (a part torn off at an angle): the centre stays where the parts are, in the
      // body's own axes; the world boxes turn, so x and y moments swap.
      {Vec3(3, 4, 0), 90, Vec3(0.054814641f, 0.049059433f, 0.617630209f)},
  };
  for (const auto& p : placements) {
    SCOPED_TRACE(p.angle);
    SceneObject* root = Build(plane);
    root->GetTransform().SetPositionAndRotation(p.position, QuatFromZ(p.angle));
    PlaneRootPhysics& physics = ActivePlaneManager::AddPlaneRootPhysics(*root);
    const Rigidbody& body = *root->GetComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(body.Mass(), 1);
    EXPECT_NEAR(body.CenterOfMass().x, 0.525f, 1e-5f);
    EXPECT_NEAR(body.CenterOfMass().y, 0.225f, 1e-5f);
    EXPECT_EQ(body.CenterOfMass().z, 0);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(body.InertiaTensor()[i], p.inertia[i], 2e-6f) << "axis " << i;
    EXPECT_EQ(physics.MassProperties().inertia, body.InertiaTensor());
    EXPECT_TRUE(body.IsKinematic());
    EXPECT_FALSE(physics.IsSimulating());
    EXPECT_EQ(body.Interpolation(), RigidbodyInterpolation::Interpolate);
    EXPECT_EQ(body.Constraints(), RigidbodyConstraints::FreezePositionZ |
                                      RigidbodyConstraints::FreezeRotationX |
                                      RigidbodyConstraints::FreezeRotationY);
    EXPECT_EQ(physics.planeParts.size(), 2u);
    EXPECT_EQ(physics.liftParts.size(), 1u);
    scene().DestroyImmediate(root);
  }
}

TEST_F(PlaneRootPhysicsTest, MasslessPartsGiveTheSmallestBodyNotADivisionByZero) {
  PlaneTreeJsonFormat plane = BodyWithChild(100, 100, 1);
  plane.PlaneParts[0].SurfaceArea = 0;
  plane.PlaneParts[1].WeightPerArea = -3;  // negative weight is no weight
  PlaneRootPhysics& physics = ActivePlaneManager::AddPlaneRootPhysics(*Build(plane));
  EXPECT_EQ(physics.MassProperties().mass, PlaneMassProperties::kMinimumMass);
  EXPECT_EQ(physics.MassProperties().centerOfMass, Vec3(0));
  EXPECT_EQ(physics.MassProperties().inertia, Vec3(PlaneMassProperties::kMinimumInertia));
}

TEST_F(PlaneRootPhysicsTest, SimulateLaunchesAndFreezes) {
  SceneObject* root = Build(LoneWing());
  PlaneRootPhysics& physics = Launch(root, Vec2(4, 3));
  const Rigidbody& body = *root->GetComponent<Rigidbody>();
  EXPECT_TRUE(physics.IsSimulating());
  EXPECT_FALSE(body.IsKinematic());
  EXPECT_EQ(body.Velocity(), Vec3(4, 3, 0));
  physics.Simulate(false);
  EXPECT_FALSE(physics.IsSimulating());
  physics.Simulate(true, Vec2(std::numeric_limits<float>::quiet_NaN(), 1));
  EXPECT_EQ(body.Velocity(), Vec3(0, 1, 0));
}

TEST_F(PlaneRootPhysicsTest, LiftActsAtTheLiftCentreMirroredWhenFlyingBackwards) {
  const float izz = [&] {
    SceneObject* probe = Build(LoneWing());
    const float value = ActivePlaneManager::AddPlaneRootPhysics(*probe).MassProperties().inertia.z;
    scene().DestroyImmediate(probe);
    return value;
  }();
  // Centre of mass at the marker, (−0.05, 0). Forward at 10: lift 12.25 at (0.5, 0), a lever of
  // 0.55; backwards: a quarter of it at (−0.5, 0), a lever of −0.45.
  const struct { float speed, lift, lever; } cases[] = {{10, 12.25f, 0.55f}, {-10, 12.25f * 0.25f, -0.45f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.speed);
    SceneObject* root = Build(LoneWing());
    PlaneRootPhysics& physics = Launch(root, Vec2(c.speed, 0));
    RunFrames(1);
    const PartForceRecord* forces = physics.FindPartForces(*root);
    ASSERT_NE(forces, nullptr);
    EXPECT_NEAR(forces->lift.y, c.lift, 1e-4f);
    EXPECT_NEAR(forces->lift.x, 0, 1e-5f);
    EXPECT_EQ(forces->drag, Vec2(0));
    // One step of the torque lift × lever about the centre of mass (angular drag 0.05 aside).
    const float spin = root->GetComponent<Rigidbody>()->AngularVelocity().z;
    EXPECT_NEAR(spin, c.lift * c.lever * 0.02f / izz, std::fabs(c.lift * c.lever * 0.02f / izz) * 0.01f);
    scene().DestroyImmediate(root);
  }
}

TEST_F(PlaneRootPhysicsTest, ThrustPushesAlongTheThrusterAtItsCentre) {
  PlaneTreeJsonFormat plane = BodyWithChild(1e6f, 1e6f, 0);
  plane.PlaneParts[1].TemplateName = "FlightThruster";
  plane.PlaneParts[1].LocalRotation = 30;
  plane.PlaneParts[1].UIAxisName = "HorizontalStick2";
  plane.StructuralParts.pop_back();
  plane.ThrustParts = {ThrustPartData{Id(2), 20, {-0.2f, 0}, 100, 1000}};
  VirtualAxes::Set("HorizontalStick2", 0.5f);
  SceneObject* root = Build(plane);
  PlaneRootPhysics& physics = Launch(root, Vec2(0));
  RunFrames(2);
  const PartForceRecord* forces = physics.FindPartForces(*PartObject(root, Id(2)));
  ASSERT_NE(forces, nullptr);
  const float thrust = PartObject(root, Id(2))->GetComponent<ThrustPart>()->currentThrustForce;
  EXPECT_GT(thrust, 9.9f);  // 20 × 0.5, barely faded at this speed
  // Along the thruster's x axis, 30° up (the body has barely begun to turn under it).
  EXPECT_NEAR(glm::length(forces->thrust), thrust, 1e-3f);
  EXPECT_NEAR(std::atan2(forces->thrust.y, forces->thrust.x) * kRadToDeg, 30, 0.5f);
  EXPECT_NEAR(forces->forceSum.x, forces->thrust.x + forces->drag.x, 1e-5f);
}

TEST_F(PlaneRootPhysicsTest, StillAirGivesNoForceAndNoNaN) {
  SceneObject* root = Build(LoneWing());
  PlaneRootPhysics& physics = ActivePlaneManager::AddPlaneRootPhysics(*root);  // kinematic, at rest
  RunFrames(3);
  const PartForceRecord* forces = physics.FindPartForces(*root);
  ASSERT_NE(forces, nullptr);
  EXPECT_EQ(physics.LastStep().steps, 3u);
  EXPECT_EQ(forces->drag, Vec2(0));
  EXPECT_EQ(forces->lift, Vec2(0));
  EXPECT_EQ(forces->inducedDrag, Vec2(0));
  EXPECT_EQ(forces->forceSum, Vec2(0));
  // Wind on the frozen plane is relative wind all the same.
  physics.SetWindSpeed(Vec2(-10, 0), root);
  RunFrames(1);
  EXPECT_NEAR(physics.FindPartForces(*root)->lift.y, 12.25f, 1e-4f);
}

TEST_F(PlaneRootPhysicsTest, WindEntriesAreKeptPerSender) {
  SceneObject* root = Build(LoneWing());
  PlaneRootPhysics& physics = ActivePlaneManager::AddPlaneRootPhysics(*root);
  SceneObject* zoneA = scene().CreateObject("ZoneA");
  SceneObject* zoneB = scene().CreateObject("ZoneB");
  physics.SetWindSpeed(Vec2(0), zoneA);  // a zero wind the first time is stored
  EXPECT_EQ(physics.WindSourceCount(), 1u);
  EXPECT_EQ(physics.TotalWind(), Vec2(0));
  physics.SetWindSpeed(Vec2(0), zoneA);  // the second time removes it
  EXPECT_EQ(physics.WindSourceCount(), 0u);
  physics.SetWindSpeed(Vec2(3, 0), zoneA);
  physics.SetWindSpeed(Vec2(0, -1), zoneB);
  physics.SetWindSpeed(Vec2(2, 0), zoneA);  // replaced, not added
  EXPECT_EQ(physics.WindSourceCount(), 2u);
  EXPECT_EQ(physics.TotalWind(), Vec2(2, -1));
  physics.SetWindSpeed(Vec2(1e-6f, 0), zoneB);  // below 1e-5: gone
  EXPECT_EQ(physics.TotalWind(), Vec2(2, 0));
}

TEST_F(PlaneRootPhysicsTest, WindSourcesReachEveryRootWhileEnabled) {
  auto* wind = scene().CreateObject("Wind")->AddComponent<WindSource>();
  wind->SetWind(Vec2(-4, 1));
  PlaneRootPhysics& early = ActivePlaneManager::AddPlaneRootPhysics(*Build(LoneWing()));
  EXPECT_EQ(early.TotalWind(), Vec2(-4, 1));  // picked up at set-up
  wind->SetWind(Vec2(5, 0));
  EXPECT_EQ(early.TotalWind(), Vec2(5, 0));
  wind->SetEnabled(false);
  EXPECT_EQ(early.WindSourceCount(), 0u);
  wind->SetEnabled(true);
  EXPECT_EQ(early.TotalWind(), Vec2(5, 0));
}

TEST_F(PlaneRootPhysicsTest, APartBreaksAtTheWeakerOfItsAndItsParentsStrength) {
  // The child's drag along x at speed v: ½ × 1.225 × 0.35 × 1 × v² = 0.214375·v².
  const struct {
    float rootStrength, childStrength, speed;
    bool breaks;
  } cases[] = {
      {200, 500, 31, true},    // 206 ≥ min(500, 200)
      {200, 500, 30, false},   // 193
      {1000, 150, 27, true},   // 156 ≥ 150
      {1000, 150, 26, false},  // 145
      {0, 500, 0.5f, true},    // a parent of no strength holds nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.childStrength << " under " << c.rootStrength << " at " << c.speed);
    SceneObject* root = Build(BodyWithChild(c.rootStrength, c.childStrength, 1));
    SceneObject* child = PartObject(root, Id(2));
    int destroyed = 0;
    child->GetComponent<PlanePart>()->DestroyedEvent.AddListener([&] { ++destroyed; });
    PlaneRootPhysics& physics = Launch(root, Vec2(c.speed, 0));
    RunFrames(1);
    EXPECT_EQ(child->Parent() == nullptr, c.breaks);
    EXPECT_EQ(destroyed, c.breaks ? 1 : 0);
    EXPECT_EQ(physics.planeParts.size(), c.breaks ? 1u : 2u);
    EXPECT_EQ(physics.FindExertedForce(*child) == nullptr, c.breaks);
    if (c.breaks) {
      EXPECT_FLOAT_EQ(child->GetComponent<PlanePart>()->data.Durability, -1);  // 101 points of damage
      const auto* own = child->GetComponent<PlaneRootPhysics>();
      ASSERT_NE(own, nullptr);
      EXPECT_TRUE(own->IsSimulating());
      EXPECT_NEAR(child->GetComponent<Rigidbody>()->Velocity().x, c.speed, 0.5f);
    } else {
      EXPECT_EQ(physics.FindExertedForce(*child)->ForceSum, Vec3(0));  // back to zero after the check
    }
    const bool loose = child->Parent() == nullptr;  // a body of its own now, or still the root's
    scene().DestroyImmediate(root);
    if (loose) scene().DestroyImmediate(child);
  }
}

TEST_F(PlaneRootPhysicsTest, RuddersAndTheRootNeverBreak) {
  PlaneTreeJsonFormat plane = BodyWithChild(0, 0, 1);
  plane.PlaneParts[0].AreaCrossSectionX = 1;
  plane.PlaneParts[1].TemplateName = "FlightRudder";
  plane.StructuralParts.pop_back();
  plane.RudderParts = {RudderPartData{Id(2), 10}};
  SceneObject* root = Build(plane);
  PlaneRootPhysics& physics = Launch(root, Vec2(60, 0));
  RunFrames(3);
  EXPECT_EQ(physics.planeParts.size(), 2u);
  EXPECT_GT(physics.FindPartForces(*PartObject(root, Id(2)))->forceSum.x, -1000.1f);
  EXPECT_LT(physics.FindPartForces(*PartObject(root, Id(2)))->forceSum.x, -100);  // loaded, not broken
  EXPECT_EQ(PartObject(root, Id(2))->Parent(), root);
}

// root → middle → tip, and root → side.
PlaneTreeJsonFormat Chain() {
  PlaneTreeJsonFormat plane;
  plane.PlaneParts = {FlightPart("FlightBody", Id(1)), FlightPart("FlightBody", Id(2), Id(1), {1, 0}),
                      FlightPart("FlightBody", Id(3), Id(2), {1, 0}),
                      FlightPart("FlightBody", Id(4), Id(1), {0, 1})};
  for (int i = 1; i <= 4; ++i) plane.StructuralParts.push_back(StructuralPartData{Id(i)});
  return plane;
}

TEST_F(PlaneRootPhysicsTest, APartThatLeavesStopsContributingFromTheNextStep) {
  SceneObject* root = Build(Chain());
  PlaneRootPhysics& physics = Launch(root, Vec2(10, 0));
  RunFrames(1);
  SceneObject* middle = PartObject(root, Id(2));
  SceneObject* tip = PartObject(root, Id(3));
  ASSERT_NE(physics.FindPartForces(*tip), nullptr);
  // Destroyed by damage (not by the break check): it detaches with the tip and flies on alone.
  middle->GetComponent<PlanePart>()->DoDamage(150);
  ASSERT_EQ(middle->Parent(), nullptr);
  const std::uint64_t before = physics.LastStep().steps;
  RunFrames(1);
  EXPECT_EQ(physics.LastStep().steps, before + 1);
  EXPECT_FALSE(physics.Contributes(*middle));
  EXPECT_FALSE(physics.Contributes(*tip));
  EXPECT_EQ(physics.FindPartForces(*middle), nullptr);
  EXPECT_EQ(physics.FindExertedForce(*tip), nullptr);
  EXPECT_EQ(physics.planeParts.size(), 2u);
  // The break map keeps no link to what left; the remaining entries link to each other.
  const ExertedForce* side = physics.FindExertedForce(*PartObject(root, Id(4)));
  ASSERT_NE(side, nullptr);
  EXPECT_EQ(side->Parent, physics.FindExertedForce(*root));
  // The torn-off branch is a body of its own, and its forces are its own root's.
  const auto* torn = middle->GetComponent<PlaneRootPhysics>();
  ASSERT_NE(torn, nullptr);
  EXPECT_TRUE(torn->Contributes(*tip));
  EXPECT_NE(torn->FindPartForces(*tip), nullptr);
  EXPECT_EQ(torn->FindExertedForce(*tip)->Parent, torn->FindExertedForce(*middle));
  // Destroying it again afterwards does not reach back into the plane it left.
  tip->GetComponent<PlanePart>()->DoDamage(150);
  RunFrames(2);
  EXPECT_EQ(physics.planeParts.size(), 2u);
  EXPECT_EQ(tip->Parent(), nullptr);
}

TEST_F(PlaneRootPhysicsTest, ABranchTornOffTakesItsSubtreeOutOfTheBreakMap) {
  PlaneTreeJsonFormat plane = Chain();
  plane.PlaneParts[1].Strength = 10;  // the middle tears off at once
  plane.PlaneParts[1].AreaCrossSectionX = 1;
  SceneObject* root = Build(plane);
  PlaneRootPhysics& physics = Launch(root, Vec2(20, 0));
  RunFrames(1);
  SceneObject* middle = PartObject(root, Id(2));
  ASSERT_EQ(middle, nullptr);  // no longer under the root
  EXPECT_EQ(physics.planeParts.size(), 2u);
  for (std::size_t i = 0; i < physics.GatheredPartCount(); ++i) {
    const PlaneRootPhysics::PartState state = physics.GatheredPart(i);
    const SceneObject& part = state.part->Object();
    const ExertedForce* entry = physics.FindExertedForce(part);
    EXPECT_EQ(entry != nullptr, state.inBody);
    if (entry && entry->Parent) {
      bool parentListed = false;
      for (std::size_t j = 0; j < physics.GatheredPartCount(); ++j)
        parentListed |= physics.FindExertedForce(physics.GatheredPart(j).part->Object()) == entry->Parent;
      EXPECT_TRUE(parentListed) << state.part->data.PartID;
    }
  }
}

// A parent and its child overloaded in the same step both break: each takes its 101 points and
// goes off as a piece of its own. A child that held rides along on its parent's piece.
TEST_F(PlaneRootPhysicsTest, APartAndItsChildOverloadedInOneStepBothBreak) {
  for (const bool tipOverloaded : {true, false}) {
    SCOPED_TRACE(tipOverloaded ? "tip overloaded" : "tip holds");
    PlaneTreeJsonFormat plane = Chain();
    plane.PlaneParts[1].Strength = 10;  // the middle tears off at once
    plane.PlaneParts[1].AreaCrossSectionX = 1;
    plane.PlaneParts[2].Strength = 10;
    plane.PlaneParts[2].AreaCrossSectionX = tipOverloaded ? 1 : 0;  // no drag: no load on it
    plane.PlaneParts[2].AreaCrossSectionY = 0;
    SceneObject* root = Build(plane);
    SceneObject* middle = PartObject(root, Id(2));
    SceneObject* tip = PartObject(root, Id(3));
    Launch(root, Vec2(20, 0));
    RunFrames(1);
    EXPECT_EQ(middle->Parent(), nullptr);
    EXPECT_FLOAT_EQ(middle->GetComponent<PlanePart>()->data.Durability, -1);
    if (tipOverloaded) {
      EXPECT_EQ(tip->Parent(), nullptr);
      EXPECT_FLOAT_EQ(tip->GetComponent<PlanePart>()->data.Durability, -1);
      ASSERT_NE(tip->GetComponent<PlaneRootPhysics>(), nullptr);
      EXPECT_TRUE(tip->GetComponent<PlaneRootPhysics>()->IsSimulating());
    } else {
      EXPECT_EQ(tip->Parent(), middle);
      EXPECT_FLOAT_EQ(tip->GetComponent<PlanePart>()->data.Durability, 100);
    }
    scene().DestroyImmediate(root);
    if (tipOverloaded) scene().DestroyImmediate(tip);
    scene().DestroyImmediate(middle);
  }
}

TEST_F(PlaneRootPhysicsTest, TheTestLaunchTurnsAndThrowsThePlane) {
  SceneObject* root = Build(LoneWing());
  PlaneRootPhysics& physics = ActivePlaneManager::AddPlaneRootPhysics(*root);
  physics.go = true;
  physics.TestSpeed = Vec2(3, 4);
  physics.TestAngle = 30;
  RunFrames(1);
  EXPECT_FALSE(physics.go);
  EXPECT_TRUE(physics.IsSimulating());
  EXPECT_EQ(physics.LastStep().steps, 0u);  // nothing else that step
  EXPECT_NEAR(root->GetComponent<Rigidbody>()->Velocity().x, 3, 1e-4f);
  EXPECT_NEAR(WrapDegrees180(root->GetTransform().EulerAngles().z), 30, 1e-3f);
}

}  // namespace
}  // namespace sw::test
