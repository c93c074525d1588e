// Wind zones: the wind over the cycle, planes coming and going, two zones at once.
#include "HazardsTestSupport.h"
#include "hazards/WindZone.h"
#include "platform/render/ParticleSystem.h"

namespace sw::test {
namespace {

class WindZoneTest : public HazardsFixture {
 protected:
  WindZone* Zone(Vec3 position, float zTurn = 0) {
    SceneObject* object = scene().CreateObject("Wind");
    object->GetTransform().SetPosition(position);
    object->GetTransform().SetRotation(QuatFromZ(zTurn));
    object->AddComponent<BoxCollider>()->SetSize(Vec3(10, 10, 10));
    auto* field = scene().CreateObject("Field", &object->GetTransform())->AddComponent<ParticleForceField>();
    (void)field;
    return object->AddComponent<WindZone>();
  }
  // A glider with its flight physics, held still where it is put (the wind would carry it off).
  PlaneRootPhysics* FlyingPlane(Vec3 position) {
    SceneObject* root = Build(Glider());
    root->GetTransform().SetPosition(position);
    PlaneRootPhysics& plane = Launch(root, Vec2(0));
    plane.Simulate(false);
    return &plane;
  }
};

TEST_F(WindZoneTest, TheDefaultCycleBlowsUpThenDown) {
  const struct {
    float zTurn;  // the zone turned about z: its up axis
    Vec2 up;
  } zones[] = {{0, {0, 1}}, {-90, {1, 0}}};
  const struct {
    double seconds;
    float strength;
  } times[] = {{0, 0}, {15, 2}, {30, 0}, {45, -2}, {60, 0}, {75, 2}};
  for (const auto& z : zones) {
    WindZone* zone = Zone(Vec3(0), z.zTurn);
    std::vector<Vec3> announced;
    zone->WindChangedEvent.AddListener([&](Vec3 wind) { announced.push_back(wind); });
    for (const auto& t : times) {
      SCOPED_TRACE(t.seconds);
      zone->UpdateWind(t.seconds);
      EXPECT_NEAR(zone->currentWind.x, z.up.x * t.strength, 1e-4f);
      EXPECT_NEAR(zone->currentWind.y, z.up.y * t.strength, 1e-4f);
      ASSERT_FALSE(announced.empty());
      EXPECT_EQ(announced.back(), zone->currentWind);
    }
    scene().DestroyImmediate(&zone->Object());
  }
}

TEST_F(WindZoneTest, ParticlesAndSoundFollowTheWind) {
  WindZone* zone = Zone(Vec3(0));
  auto* sound = scene().CreateObject("Howl", &zone->GetTransform())->AddComponent<AudioSource>();
  sound->SetPitch(0.8f);
  zone->windSound.Set(sound);
  RunFrames(1);
  zone->UpdateWind(15);
  const auto* field = zone->Object().GetComponentInChildren<ParticleForceField>();
  ASSERT_NE(field, nullptr);
  EXPECT_NEAR(field->force.y, 2, 1e-4f);
  EXPECT_NEAR(sound->Pitch(), 0.8f + 0.5f * 2 / 10, 1e-3f);  // up by half at the full-volume wind of 10
  zone->UpdateWind(30);
  EXPECT_NEAR(sound->Pitch(), 0.8f, 1e-3f);  // the cycle began with the first frame, 0.02 s in
}

// A plane inside feels the zone's wind; leaving takes this zone's wind away and leaves another's.
TEST_F(WindZoneTest, PlanesInsideFeelItUntilTheyLeave) {
  NoGravity();
  WindZone* near = Zone(Vec3(0));
  WindZone* wide = Zone(Vec3(0), -90);
  wide->Object().GetComponent<BoxCollider>()->SetSize(Vec3(60, 60, 10));
  PlaneRootPhysics* plane = FlyingPlane(Vec3(0));
  RunSeconds(15);  // a quarter of the cycle: 2 up in one zone, 2 along +x in the other
  EXPECT_EQ(near->PlanesInTrigger().size(), 1u);
  EXPECT_TRUE(plane->HasWindSource(near->RegistryId()));
  EXPECT_TRUE(plane->HasWindSource(wide->RegistryId()));
  EXPECT_NEAR(plane->TotalWind().x, 2, 0.05f);
  EXPECT_NEAR(plane->TotalWind().y, 2, 0.05f);

  plane->Object().GetTransform().SetPosition(Vec3(20, 0, 0));  // out of the small zone only
  RunFrames(2);
  EXPECT_FALSE(plane->HasWindSource(near->RegistryId()));
  EXPECT_TRUE(near->PlanesInTrigger().empty());
  EXPECT_TRUE(plane->HasWindSource(wide->RegistryId()));
  EXPECT_NEAR(plane->TotalWind().y, 0, 1e-4f);
}

TEST_F(WindZoneTest, APlaneGoneFromTheZoneIsDropped) {
  NoGravity();
  WindZone* zone = Zone(Vec3(0));
  PlaneRootPhysics* plane = FlyingPlane(Vec3(0));
  RunFrames(2);
  ASSERT_EQ(zone->PlanesInTrigger().size(), 1u);
  scene().DestroyImmediate(&plane->Object());
  zone->UpdateWind(15);
  EXPECT_TRUE(zone->PlanesInTrigger().empty());
}

}  // namespace
}  // namespace sw::test
