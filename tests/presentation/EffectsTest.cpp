// The visual effects, by their state: sparks and smoke emitted on a part's events and the broken
// part removed after its pause, exhaust and propellers following the thrust, streaks with their
// hysteresis, spinners, and the depth of field's focus rule and profile check.
#include <gtest/gtest.h>

#include "PresentationTestSupport.h"
#include "plane/GunPart.h"
#include "plane/PlanePart.h"
#include "plane/ThrustPart.h"
#include "platform/core/SceneFile.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/PostProcessing.h"
#include "platform/render/TrailRenderer.h"
#include "presentation/EventRelays.h"
#include "presentation/PlanePartFX.h"
#include "presentation/PostProcessingController.h"
#include "presentation/SpeedEffects.h"
#include "presentation/ThrusterEffects.h"

namespace sw::test {
namespace {

// Damage and collisions share the sparks while destruction has the smoke, and each kind of sound
// has its own source, so counts and playing states tell which effect ran.
class PlanePartFXTest : public PresentationFixture {
 protected:
  // The glider's main wing with an effect object under it: sparks, smoke and their sounds.
  void SetUp() override {
    PresentationFixture::SetUp();
    root = Build(Glider());
    wing = PartObject(root, Id(2));
    // The effect object hangs under the wing, and from there the component finds the part whose
    // events it follows.
    SceneObject* fxObject = scene().CreateObject("FX", &wing->GetTransform());
    fx = fxObject->AddComponent<PlanePartFX>();
    fx->randomPitch = false;
    sparks = Particles("Sparks", fxObject);
    smoke = Particles("Smoke", fxObject);
    clack = Source("A", fxObject);
    crash = Source("B", fxObject);
    fx->damageParticleSystems = {sparks};
    fx->collisionParticleSystems = {sparks};
    fx->destroyedParticleSystems = {smoke};
    fx->collisionAudios = {clack};
    fx->destroyedAudios = {crash};
    // The lists are complete before this frame, in which the component starts and begins to listen
    // to its part.
    RunFrames(1);
  }
  SceneObject* root = nullptr;
  SceneObject* wing = nullptr;
  PlanePartFX* fx = nullptr;
  ParticleSystem *sparks = nullptr, *smoke = nullptr;
  AudioSource *clack = nullptr, *crash = nullptr;
};

TEST_F(PlanePartFXTest, DamageSparksAtTheImpactPoint) {
  EXPECT_EQ(fx->MonitoredPart(), wing->GetComponent<PlanePart>());
  EXPECT_EQ(sparks->ParticleCount(), 0u);
  const Vec3 impact(0.3f, 0.2f, 0.5f);
  wing->GetComponent<PlanePart>()->DoDamage(5, impact);
  RunFrames(1);
  EXPECT_GT(sparks->ParticleCount(), 0u);
  // Both are world positions: the particle system itself is moved to the impact before it emits.
  EXPECT_NEAR(glm::length(sparks->GetTransform().Position() - impact), 0, 1e-4f);
}

TEST_F(PlanePartFXTest, TwoCollisionsASecondApartSparkTwiceButSoundOnce) {
  PlanePart* part = wing->GetComponent<PlanePart>();
  part->CollidedEvent.Invoke(Vec3(1, 0, 0));
  RunFrames(1);
  const std::size_t afterFirst = sparks->ParticleCount();
  EXPECT_GT(afterFirst, 0u);
  EXPECT_TRUE(clack->IsPlaying());
  // Stopped by hand, so that a later IsPlaying can only mean that the sound was started again.
  clack->Stop();
  RunFrames(50);  // 1 s
  // Removes the first sparks, so that any particles counted after the second collision are new.
  sparks->Clear();
  part->CollidedEvent.Invoke(Vec3(2, 0, 0));
  RunFrames(1);
  EXPECT_GT(sparks->ParticleCount(), 0u) << "particles every time";
  EXPECT_FALSE(clack->IsPlaying()) << "at most one collision sound in 1.5 s";
  // The collisions come at about 0, 1.02 and 1.64 s. The second falls inside the 1.5 s pause and
  // the third after it.
  RunFrames(30);  // past 1.5 s from the first
  part->CollidedEvent.Invoke(Vec3(3, 0, 0));
  EXPECT_TRUE(clack->IsPlaying());
}

TEST_F(PlanePartFXTest, ABrokenPartSoundsOnceAndIsRemovedOncePastItsPause) {
  PlanePart* part = wing->GetComponent<PlanePart>();
  // Both objects are destroyed during the test; handles turn null then, where plain pointers would
  // dangle.
  Handle<SceneObject> wingHandle(wing);
  Handle<SceneObject> fxHandle(&fx->Object());
  part->DestroyPart();
  EXPECT_TRUE(crash->IsPlaying());
  crash->Stop();
  // The second break must not restart the pause either: counted from 0.2 s, the removal would come
  // at 1.7 s and the check at 1.54 s would fail.
  RunFrames(10);  // 0.2 s later it breaks again
  part->DestroyPart();
  EXPECT_FALSE(crash->IsPlaying()) << "the destruction sound plays once";
  RunFrames(63);  // 1.46 s after the first
  EXPECT_NE(wingHandle.Get(), nullptr);
  // The smoke waits for the removal and does not start when the part breaks.
  EXPECT_EQ(smoke->ParticleCount(), 0u);
  RunFrames(4);  // 1.54 s
  EXPECT_EQ(wingHandle.Get(), nullptr) << "the part is removed 1.5 s after it broke";
  ASSERT_NE(fxHandle.Get(), nullptr) << "the smoke outlives the part";
  // The effect object was a child of the wing and would have gone with it, so it is detached
  // before the part is removed.
  EXPECT_EQ(fxHandle.Get()->Parent(), nullptr);
  EXPECT_GT(smoke->ParticleCount(), 0u);
  RunFrames(10);
  EXPECT_NE(fxHandle.Get(), nullptr);
  // The effect object cleans up after itself: it is still there 0.2 s after the removal and must
  // be gone by 3.2 s.
  RunFrames(150);  // 3 s
  EXPECT_EQ(fxHandle.Get(), nullptr);
}

class ThrusterEffectsTest : public PresentationFixture {
 protected:
  // One thruster of the glider gets both effects: a looping exhaust and a propeller object turning
  // under it.
  void SetUp() override {
    PresentationFixture::SetUp();
    root = Build(Glider());
    thruster = PartObject(root, Id(4));
    exhaust = Particles("Exhaust", thruster);
    exhaust->looping = true;
    controller = thruster->AddComponent<ThrustParticleController>();
    controller->ps.Set(exhaust);
    SceneObject* blades = scene().CreateObject("Blades", &thruster->GetTransform());
    rotator = thruster->AddComponent<PropellerRotator>();
    rotator->propeller.SetObject(blades);
    RunFrames(1);
  }
  SceneObject* root = nullptr;
  SceneObject* thruster = nullptr;
  ParticleSystem* exhaust = nullptr;
  ThrustParticleController* controller = nullptr;
  PropellerRotator* rotator = nullptr;
};

TEST_F(ThrusterEffectsTest, ExhaustFollowsTheThrottle) {
  // The rate runs evenly from particleMinRate to particleMaxRate, so half throttle gives their
  // mean. The second 0 comes after emission has begun and checks that it is switched off again.
  const struct {
    float p;
    bool emitting;
    float rate;
  } cases[] = {{0, false, 0},
               {1, true, controller->particleMaxRate},
               {0.5f, true, 0.5f * (controller->particleMinRate + controller->particleMaxRate)},
               {0, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.p);
    controller->Apply(c.p);
    EXPECT_EQ(exhaust->IsEmitting(), c.emitting);
    if (c.emitting) {
      EXPECT_FLOAT_EQ(exhaust->rateOverTime, c.rate);
    }
  }
}

TEST_F(ThrusterEffectsTest, TheThrottleOfThePartDrivesBoth) {
  ThrustPart* part = thruster->GetComponent<ThrustPart>();
  ASSERT_NE(part, nullptr);
  SceneObject* blades = rotator->propeller.Object();
  const Quat still = blades->GetTransform().Rotation();
  RunFrames(5);
  EXPECT_FALSE(exhaust->IsEmitting());
  // The dot product of two unit quaternions is 1 when they are the same rotation.
  EXPECT_NEAR(glm::dot(blades->GetTransform().Rotation(), still), 1, 1e-6f) << "at thrust 0 it stands still";

  // The throttle and its current value are both set to full, so the part is at full thrust at
  // once.
  part->SetThrust(1);
  part->currentThrustPercentage = 1;
  // The force is read from the part, so the expected turn below follows the glider's own data.
  const float force = part->currentThrustForce;
  ASSERT_GT(force, 0);
  // Both effects are driven by hand, not by a frame, so that exactly one step of 0.02 s is
  // measured.
  controller->Update();
  rotator->Spin(force, 0.02f);
  EXPECT_TRUE(exhaust->IsEmitting());
  EXPECT_FLOAT_EQ(exhaust->rateOverTime, controller->particleMaxRate);
  // Turned by rotationSpeed × force × dt degrees about the thruster's −x.
  const Quat turn = blades->GetTransform().Rotation() * glm::inverse(still);
  const float degrees = glm::degrees(glm::angle(turn));
  // A rotation keeps no count of whole circles, so they are taken off the expected angle as well.
  EXPECT_NEAR(degrees, std::fmod(rotator->rotationSpeed * force * 0.02f, 360.0f), 0.05f);
  const Vec3 axis = glm::axis(turn);
  // An axis and its opposite can describe the same line of rotation, so only the line is compared,
  // not the sign.
  EXPECT_NEAR(std::fabs(glm::dot(axis, thruster->GetTransform().Right())), 1, 1e-3f);
}

class SpeedEffectsTest : public PresentationFixture {};

TEST_F(SpeedEffectsTest, StreaksComeOnAtTheThresholdAndGoBelowSeventyPercent) {
  SceneObject* wing = scene().CreateObject("Wing");
  auto* control = wing->AddComponent<VelocityActivatedParticleControl>();
  ParticleSystem* streaks = Particles("Streaks", wing);
  auto* trail = scene().CreateObject("Tip", &wing->GetTransform())->AddComponent<TrailRenderer>();
  control->activationAcceleration = 10;
  control->particleSystems = {streaks};
  control->trailEffects = {trail};
  RunFrames(1);
  EXPECT_FALSE(trail->emitting);
  // On at 10, off below 7, and in between the state stays as it was. That is why 8 appears twice:
  // on when coming down from 10, off when coming up from 6.9.
  const struct {
    float a;
    bool on;
  } steps[] = {{9.9f, false}, {10, true}, {8, true}, {7.1f, true}, {6.9f, false}, {8, false}, {10, true}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.a);
    control->Step(true, s.a, 5);
    EXPECT_EQ(control->IsOn(), s.on);
    EXPECT_EQ(streaks->IsEmitting(), s.on);
    EXPECT_EQ(trail->emitting, s.on);
  }
  control->Step(true, 20, -5);  // flying backwards: they keep what they had, never come on
  EXPECT_TRUE(control->IsOn());
  // Switches the effects off first, so the next two steps show that neither a forward speed of 1.9
  // nor a part that is not flying can bring them on.
  control->Step(true, 1, 5);
  control->Step(true, 20, 1.9f);
  EXPECT_FALSE(control->IsOn());
  control->Step(false, 20, 5);
  EXPECT_FALSE(control->IsOn());
}

TEST_F(SpeedEffectsTest, RotateObjectTurnsInItsOwnOrTheWorldsAxes) {
  SceneObject* parent = scene().CreateObject("Tilted");
  // The tilt separates the two kinds of axis; under an unturned parent both objects would turn
  // alike.
  parent->GetTransform().SetRotation(QuatFromZ(90));
  auto* own = scene().CreateObject("Own", &parent->GetTransform())->AddComponent<RotateObject>();
  own->rotationAxis = Vec3(1, 0, 0);
  own->rotationSpeed = 90;
  auto* world = scene().CreateObject("World", &parent->GetTransform())->AddComponent<RotateObject>();
  world->rotationAxis = Vec3(1, 0, 0);
  world->rotationSpeed = 90;
  world->space = RotationSpace::World;
  // One second at 90° per second is a quarter turn.
  own->Turn(1);
  world->Turn(1);
  // The parent's x is the world's y and its y the world's −x. A quarter turn about the own x
  // (world y) takes the up (world −x) to world z; about the world's x it takes the right (world y)
  // to world z and leaves the up alone.
  const auto near = [](Vec3 a, Vec3 b) { return glm::length(a - b) < 1e-4f; };
  EXPECT_TRUE(near(own->GetTransform().Right(), Vec3(0, 1, 0)));
  EXPECT_TRUE(near(own->GetTransform().Up(), Vec3(0, 0, 1)));
  EXPECT_TRUE(near(world->GetTransform().Right(), Vec3(0, 0, 1)));
  EXPECT_TRUE(near(world->GetTransform().Up(), Vec3(-1, 0, 0)));
}

class GunAndRelayTest : public PresentationFixture {};

TEST_F(GunAndRelayTest, AShotFlashesAndSoundsAndTheReloadFollows) {
  SceneObject* gunObject = scene().CreateObject("Gun");
  auto* gun = gunObject->AddComponent<GunPart>();
  AudioSource* shot = Source("A", gunObject);
  AudioSource* reload = Source("B", gunObject);
  ParticleSystem* flash = Particles("Flash", gunObject);
  gun->fireAudios = {shot};
  gun->reloadAudios = {reload};
  gun->fireParticles = {flash};
  RunFrames(1);
  // The shot and the flash start inside Fire, before any frame, while the reload sound waits and
  // is heard within the next 0.12 s.
  gun->Fire();
  EXPECT_TRUE(shot->IsPlaying());
  EXPECT_TRUE(flash->IsEmitting());
  EXPECT_FALSE(reload->IsPlaying());
  RunFrames(6);  // 0.12 s
  EXPECT_TRUE(reload->IsPlaying());
  EXPECT_EQ(gun->ReloadCount(), 1);
}

TEST_F(GunAndRelayTest, TheTriggerRelayCanListenToPlanePartsOnly) {
  auto* relay = scene().CreateObject("Gate")->AddComponent<TriggerEnterEventAggregator>();
  SceneObject* rock = scene().CreateObject("Rock");
  auto* rockCollider = rock->AddComponent<BoxCollider>();
  SceneObject* root = Build(Glider());
  auto* partCollider = root->GetComponentInChildren<Collider>();
  ASSERT_NE(partCollider, nullptr);
  std::vector<SceneObject*> entered;
  relay->TriggerEnteredEvent.AddListener([&](SceneObject* o) { entered.push_back(o); });
  // The handler is called directly, so no physics step is needed. The rock passes while the filter
  // is off and is refused once it is on, and the glider's part passes, which makes two entries
  // from three calls.
  relay->OnTriggerEnter(*rockCollider);
  relay->onlyForPlanePart = true;
  relay->OnTriggerEnter(*rockCollider);
  relay->OnTriggerEnter(*partCollider);
  ASSERT_EQ(entered.size(), 2u);
  EXPECT_EQ(entered[0], rock);
  // The event carries the object that holds the collider, not the root of the plane.
  EXPECT_EQ(entered[1], &partCollider->Object());
}

class DepthOfFieldTest : public PresentationFixture {
 protected:
  Camera* MainCamera(Vec3 position, Quat rotation = Quat(1, 0, 0, 0)) {
    SceneObject* object = scene().CreateObject("Main Camera");
    // The tag marks the camera as the scene's main one. The default rotation is the identity, as
    // glm's constructor takes w first.
    object->SetTag("MainCamera");
    object->GetTransform().SetPosition(position);
    object->GetTransform().SetRotation(rotation);
    return object->AddComponent<Camera>();
  }
};

TEST_F(DepthOfFieldTest, WithoutAPlaneItFocusesByTheCamerasPlace) {
  // FocusDistance is static and works without a controller; with no active plane the camera is all
  // it has to go by.
  EXPECT_FLOAT_EQ(PostProcessingController::FocusDistance(MainCamera(Vec3(3, 2, -10))), 12.5f);
}

TEST_F(DepthOfFieldTest, WithAnActivePlaneItFocusesOnItsRoot) {
  Camera* camera = MainCamera(Vec3(0, 0, -20));
  SceneObject* root = Build(Glider());
  ActivePlaneManager::Instance().SetActivePlane(root);
  root->GetTransform().SetPosition(Vec3(3, 4, 0));
  // The straight distance from camera to root: √(3² + 4² + 20²) = √425, about 20.6.
  EXPECT_NEAR(PostProcessingController::FocusDistance(camera), std::sqrt(9.0f + 16 + 400), 1e-4f);

  auto* controller = scene().CreateObject("PostProcessing")->AddComponent<PostProcessingController>();
  RunFrames(1);
  // A reference, so the checks further down see the later changes without fetching the settings
  // again.
  const DepthOfFieldSettings& dof = PostProcessing::DepthOfField();
  EXPECT_TRUE(dof.enabled);
  root->GetTransform().SetPosition(Vec3(0, 0, 0));
  RunFrames(6);  // the next 0.1 s update
  // The root is now at the origin, exactly 20 from the camera. Blur starts focusWidth behind that
  // distance and is complete at maxBlurDistance behind it.
  EXPECT_NEAR(dof.gaussianStart, 20 + controller->focusWidth, 1e-4f);
  EXPECT_NEAR(dof.gaussianEnd, 20 + controller->maxBlurDistance, 1e-4f);
  // The settings are global, so the controller has to switch the effect off when it goes.
  scene().Destroy(&controller->Object());
  RunFrames(1);
  EXPECT_FALSE(dof.enabled);
}

TEST_F(DepthOfFieldTest, TheSettingTurnsItOff) {
  MainCamera(Vec3(0, 0, -10));
  // Stored before the controller exists, so that it finds the setting when it starts.
  PreferenceStore::Instance().SetInt(PostProcessingController::kPreference, 0);
  scene().CreateObject("PostProcessing")->AddComponent<PostProcessingController>();
  RunFrames(1);
  EXPECT_FALSE(PostProcessing::DepthOfField().enabled);
}

TEST_F(DepthOfFieldTest, AProfileWithoutDepthOfFieldFailsToLoadNamingTheMember) {
  // The profile is well-formed and not empty but holds only Bloom, so it is the missing depth of
  // field that stops the load.
  const Json scene = ParseJson(R"({"objects": [{"name": "Effects", "components": [
      {"type": "PostProcessingController", "volumeProfile": {"effects": [{"type": "Bloom"}]}}]}]})",
                               "test");
  try {
    BuildSceneObjects(scene, "Scenes/Broken.json");
    FAIL() << "a profile without depth of field loaded";
  } catch (const std::exception& e) {
    const std::string message = e.what();
    // The message must give both the scene file and the member, so that the faulty entry can be
    // found from the error alone.
    EXPECT_NE(message.find("Scenes/Broken.json"), std::string::npos) << message;
    EXPECT_NE(message.find("volumeProfile.effects"), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace sw::test
