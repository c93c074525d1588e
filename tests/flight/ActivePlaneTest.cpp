// The active plane: who it is, what is announced, and its physics.
#include <string>
#include <vector>

#include "FlightTestSupport.h"
#include "flight/ShowIfActivePlane.h"
#include "plane/ThrustPart.h"
#include "platform/input/VirtualAxes.h"
#include "shared/EventAggregator.h"

namespace sw::test {
namespace {

class ActivePlaneTest : public FlightFixture {
 protected:
  void SetUp() override {
    FlightFixture::SetUp();
    // Added after the base set-up, so the list holds only what the test itself causes.
    EventAggregator::Instance().ActivePlaneChangedEvent.AddListener(
        [this](SceneObject* root, PlanePresentationData* data, bool isNew) {
          // Writes one line per announcement: "plane" or "none", a space and the name if there is
          // a record, then " new". A record with an empty name still adds its space, which is why
          // "plane  new" has two.
          heard.push_back(std::string(root ? "plane" : "none") + (data ? " " + data->PlaneName : "") +
                          (isNew ? " new" : ""));
        });
  }
  std::vector<std::string> heard;
};

TEST_F(ActivePlaneTest, ANewPlaneStopsBeingNewOnceSaved) {
  ActivePlaneManager& manager = ActivePlaneManager::Instance();
  EXPECT_FALSE(manager.HasActivePlane());
  EXPECT_FALSE(manager.IsActivePlaneNew());
  SceneObject* root = Build(Glider());
  EXPECT_EQ(manager.SetActivePlane(root), root);
  EXPECT_TRUE(manager.IsActivePlaneNew());
  EXPECT_EQ(manager.GetActivePlane().root, root);
  EXPECT_EQ(manager.GetActivePlane().presentation, nullptr);
  PlanePresentationData unnamed;
  // Having a record is not enough: the plane stays new until that record has a name.
  manager.SetActivePlane(root, unnamed);  // a record without a name: still new
  EXPECT_TRUE(manager.IsActivePlaneNew());
  PlanePresentationData saved;
  saved.PlaneName = "Kite";
  // The manager takes over the saved record by itself and announces the plane again, this time
  // without "new".
  EventAggregator::Instance().SavedPlaneEvent.Invoke(&saved);
  EXPECT_FALSE(manager.IsActivePlaneNew());
  EXPECT_EQ(manager.GetActivePlane().presentation->PlaneName, "Kite");
  EXPECT_EQ(heard, (std::vector<std::string>{"plane new", "plane  new", "plane Kite"}));
}

TEST_F(ActivePlaneTest, DeletingDestroysThePlaneAndAnnouncesNone) {
  ActivePlaneManager& manager = ActivePlaneManager::Instance();
  manager.DeleteActivePlane();  // nothing to delete: nothing raised
  EXPECT_TRUE(heard.empty());
  SceneObject* root = Build(Glider());
  manager.SetActivePlane(root);
  // A handle turns false once its object is destroyed, which a plain pointer could not show.
  const Handle<SceneObject> plane(root);
  // Starting a new plane deletes the active one. The manager lets go of it at once, but the object
  // is checked only after a frame has run.
  EventAggregator::Instance().CreateNewPlaneEvent.Invoke();
  EXPECT_FALSE(manager.HasActivePlane());
  EXPECT_EQ(heard.back(), "none");
  RunFrames(1);
  EXPECT_FALSE(plane);
}

TEST_F(ActivePlaneTest, LoadingAPlaneReplacesTheActiveOne) {
  PlaneTreePersistence& store = PlaneTreePersistence::Instance();
  store.SavePlane(Glider("First"));
  store.SavePlane(Glider("Second"));
  SceneObject* first = store.LoadSavedPlane("First", true);
  SceneObject* second = store.LoadSavedPlane("Second", Vec2(2, 3), true);
  EXPECT_EQ(ActivePlaneManager::Instance().GetActivePlane().root, second);
  // The old plane is announced as gone before the new one is set, so listeners never see a direct
  // switch from First to Second.
  EXPECT_EQ(heard, (std::vector<std::string>{"plane First", "none", "plane Second"}));
  EXPECT_EQ(second->GetTransform().Position(), Vec3(2, 3, 0));
  // Made before the frame that completes the destruction. Afterwards the pointer could no longer
  // be used to make it.
  const Handle<SceneObject> replaced(first);
  RunFrames(1);
  EXPECT_FALSE(replaced);
}

TEST_F(ActivePlaneTest, SimulatingGivesThePlaneItsPhysics) {
  ActivePlaneManager& manager = ActivePlaneManager::Instance();
  manager.SimulatePhysics(true, Vec2(1, 0));  // no plane: nothing
  EXPECT_FALSE(manager.IsSimulatingPhysics());
  SceneObject* root = Build(Glider());
  manager.SetActivePlane(root);
  // Forgets the announcement made by activating the plane, so the one expected below comes from
  // starting the physics.
  heard.clear();
  manager.SimulatePhysics(true, Vec2(8, 1));
  EXPECT_TRUE(manager.IsSimulatingPhysics());
  ASSERT_NE(root->GetComponent<PlaneRootPhysics>(), nullptr);
  EXPECT_EQ(root->GetComponent<Rigidbody>()->Velocity(), Vec3(8, 1, 0));
  EXPECT_EQ(heard, (std::vector<std::string>{"plane new"}));
  manager.SimulatePhysics(false, Vec2(0), root, false);  // the same component, frozen, unannounced
  EXPECT_FALSE(manager.IsSimulatingPhysics());
  // Stopping freezes the existing component instead of removing it, so a later start does not add
  // a second one.
  EXPECT_EQ(root->GetComponents<PlaneRootPhysics>().size(), 1u);
  EXPECT_EQ(heard.size(), 1u);
}

// Asked every frame by every thruster, the answer is remembered; each way the plane can start or
// stop flying must still reach it, one after another on the same manager.
TEST_F(ActivePlaneTest, WhetherThePlaneFliesFollowsEveryChange) {
  ActivePlaneManager& manager = ActivePlaneManager::Instance();
  SceneObject* root = Build(Glider());
  manager.SetActivePlane(root);
  EXPECT_FALSE(manager.IsSimulatingPhysics());
  manager.SimulatePhysics(true, Vec2(8, 1));
  EXPECT_TRUE(manager.IsSimulatingPhysics());
  auto* body = root->GetComponent<Rigidbody>();
  // The manager is not told of this change, so its remembered answer must still follow the body's
  // own state.
  body->SetIsKinematic(true);  // frozen by something else than the manager
  EXPECT_FALSE(manager.IsSimulatingPhysics());
  body->SetIsKinematic(false);
  EXPECT_TRUE(manager.IsSimulatingPhysics());
  // The physics gets another body: the answer is that body's.
  auto* physics = root->GetComponent<PlaneRootPhysics>();
  auto* frozen = scene().CreateObject("Holder")->AddComponent<Rigidbody>();
  frozen->SetIsKinematic(true);
  // Only the reference is swapped while the plane's own body goes on moving, so an answer
  // remembered for the old body would be wrong here.
  physics->rb = Handle<Rigidbody>(frozen);
  EXPECT_FALSE(manager.IsSimulatingPhysics());
  physics->rb = Handle<Rigidbody>(body);
  EXPECT_TRUE(manager.IsSimulatingPhysics());
  // Another active plane, and back; then the physics goes.
  manager.SetActivePlane(Build(Glider("Other")));
  EXPECT_FALSE(manager.IsSimulatingPhysics());
  manager.SetActivePlane(root);
  EXPECT_TRUE(manager.IsSimulatingPhysics());
  // Removes the physics alone. The plane stays active, and the answer must turn false without
  // reading the destroyed component.
  scene().Destroy(physics);
  RunFrames(1);
  EXPECT_FALSE(manager.IsSimulatingPhysics());
}

TEST_F(ActivePlaneTest, ThrustersBurnFuelOnlyWhileTheActivePlaneFlies) {
  // The stick is held over for the whole test, so the only difference between the two halves is
  // whether the plane flies.
  VirtualAxes::Set("HorizontalStick2", 1);
  SceneObject* root = Build(Glider());
  auto* thruster = PartObject(root, Id(4))->GetComponent<ThrustPart>();
  ActivePlaneManager::Instance().SetActivePlane(root);
  RunFrames(5);
  EXPECT_EQ(thruster->currentFuel, 100);
  ActivePlaneManager::Instance().SimulatePhysics(true, Vec2(5, 0));
  RunFrames(5);
  // Five frames of 0.02 seconds at 10 units a second burn 1 unit, from 100 to 99. The tolerance
  // allows for rounding as the steps add up.
  EXPECT_NEAR(thruster->currentFuel, 100 - 5 * 0.02f * 10, 1e-3f);
}

TEST_F(ActivePlaneTest, InterfaceShownOnlyWithAPlane) {
  // The canvas is a separate object from the one with the component, so hiding it does not switch
  // off the component that must show it again.
  SceneObject* canvas = scene().CreateObject("Canvas");
  auto* show = scene().CreateObject("Shower")->AddComponent<ShowIfActivePlane>();
  show->guiHider.Set(canvas);
  SceneObject* root = Build(Glider());
  ActivePlaneManager::Instance().SetActivePlane(root);
  // No frame is run before any of these checks, so the canvas has to react to the announcement
  // itself and not to an update.
  EXPECT_TRUE(canvas->ActiveSelf());
  ActivePlaneManager::Instance().DeleteActivePlane();
  EXPECT_FALSE(canvas->ActiveSelf());
  ActivePlaneManager::Instance().SetActivePlane(Build(Glider()));
  EXPECT_TRUE(canvas->ActiveSelf());
}

}  // namespace
}  // namespace sw::test
