// The last plane, remembered across scene changes with its unpaid bill.
#include <string>

#include "FlightTestSupport.h"
#include "economy/PlaneTreeCostTracker.h"
#include "plane/UtilsPersistence.h"
#include "shared/EventAggregator.h"
#include "shared/GlobalNames.h"
#include "shared/TextureFile.h"

namespace sw::test {
namespace {

// Carries a plane through scene changes and checks what comes back: the tree, its bill and whether
// it is active. The remembered plane sits in the static LastPlaneTracker::LastPlane(), which
// outlives a scene reset and which the fixture clears around every test, while EnterScene starts
// the trackers in each new scene. A test enters a scene, makes a plane active or loads a saved
// one, changes it through its parts and the event bus, enters further scenes, then asks
// LoadLastPlane or LoadLastPurchasedPlane for it.
class LastPlaneTrackerTest : public FlightFixture {
 protected:
  // A fresh scene of that name with its trackers started, as a scene load gives.
  void EnterScene(std::string_view name) {
    // The reset has to come before the Instance() calls, so that the trackers belong to the new
    // scene; the frame at the end lets them start before a test raises events.
    Engine::Get().ResetScene(std::string(name));
    LastPlaneTracker::Instance();
    PlaneTreeCostTracker::Instance();
    RunFrames(1);
  }
  static float Total() { return PlaneTreeCostTracker::Instance().GetCurrentCost(); }
  static PlanePart& PartOf(SceneObject* part) { return *part->GetComponent<PlanePart>(); }
};

// This plane is never written to a file, so the tree and the bill can come only from what the
// tracker remembers.
TEST_F(LastPlaneTrackerTest, AnUnsavedPlaneComesBackWithItsWholeBill) {
  EnterScene(GlobalNames::WorkshopScene);
  SceneObject* root = Build(Glider(""));
  ActivePlaneManager::Instance().SetActivePlane(root);
  EventAggregator& bus = EventAggregator::Instance();
  root->VisitSubtree([&](SceneObject& o) {  // placed part by part
    if (o.GetComponent<PlanePart>()) bus.PartAddedEvent.Invoke(&o);
    return true;
  });
  SceneObject* wing = PartObject(root, Id(2));
  PartOf(wing).DoDamage(30);
  PartOf(wing).Repair(30);
  // The bill follows this event, not the call to Repair: the total below holds a single charge for
  // the 30 points.
  bus.PartRepairedEvent.Invoke(wing, 30);
  bus.PartModifiedEvent.Invoke(PartObject(root, Id(5)));
  bus.PartPaintedEvent.Invoke(PartObject(root, Id(4)));
  const float total = Total();
  // Five parts at 20 make 100, and 30 points repaired on a part costing 20 add 20 × 30 × 0.002 =
  // 1.2, so 101.2 in all. The modified tail and the painted thruster add nothing.
  EXPECT_FLOAT_EQ(total, 5 * 20 + 20 * 30 * 0.002f);
  ASSERT_TRUE(LastPlaneTracker::LastPlane());
  EXPECT_FALSE(LastPlaneTracker::IsLastPlaneSaved(LastPlaneTracker::LastPlane()));

  EnterScene(GlobalNames::LevelSelectionScene);  // and back
  EnterScene(GlobalNames::WorkshopScene);
  SceneObject* rebuilt = LastPlaneTracker::Instance().LoadLastPlane(Vec2(1, 2), true);
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_EQ(rebuilt->GetTransform().Position(), Vec3(1, 2, 0));
  EXPECT_EQ(ActivePlaneManager::Instance().GetActivePlane().root, rebuilt);
  EXPECT_TRUE(ActivePlaneManager::Instance().IsActivePlaneNew());
  // The repaired wing is whole again, so the rebuilt tree shows no trace of the 1.2; the bill has
  // to be remembered beside the tree to come out equal.
  EXPECT_EQ(Total(), total);
  EXPECT_EQ(PlaneTreeCostTracker::Instance().GetRepairedParts().Size(), 1u);
  // The rebuilt parts are priced against the same entries: selling the unpaid wing takes its
  // full price off the bill, and leaves its repair.
  PlaneTreeCostTracker::Instance().PartSold(PartObject(rebuilt, Id(2)));
  // 101.2 − 20 = 81.2: the four other parts and the wing's repair.
  EXPECT_FLOAT_EQ(Total(), total - 20);
  // Remembered again as it is now.
  EXPECT_EQ(LastPlaneTracker::LastPlane()->addedParts.size(), 4u);
}

TEST_F(LastPlaneTrackerTest, APaidPlaneComesBackFromItsFile) {
  EnterScene(GlobalNames::WorkshopScene);
  PlaneTreeJsonFormat kite = Glider("Kite");
  PlaneTreePersistence::Instance().SavePlane(kite);
  PlaneTreePersistence::Instance().LoadSavedPlane("Kite", true);
  ASSERT_TRUE(LastPlaneTracker::IsLastPlanePurchased(LastPlaneTracker::LastPlane()));
  // The plane was remembered with this wing at 100, so reading 42 after the reload proves that the
  // file was read and not the remembered tree.
  kite.PlaneParts[1].Durability = 42;  // the file is what counts
  PlaneTreePersistence::Instance().SavePlane(kite);
  EnterScene(GlobalNames::WorkshopScene);
  SceneObject* root = LastPlaneTracker::Instance().LoadLastPlane(Vec2(3, 0), true);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(PartOf(PartObject(root, Id(2))).data.Durability, 42);
  EXPECT_EQ(root->GetTransform().Position(), Vec3(3, 0, 0));
  EXPECT_EQ(ActivePlaneManager::Instance().GetActivePlane().presentation->PlaneName, "Kite");
  // Without the file, nothing comes back and nothing is thrown.
  fs::Delete(UtilsPersistence::SavedPlanesPath() + "/Kite.json");
  EnterScene(GlobalNames::WorkshopScene);
  EXPECT_EQ(LastPlaneTracker::Instance().LoadLastPlane(Vec2(0), true), nullptr);
}

// Paint makes a saved plane differ from its file, so the remembered tree must win here, the
// opposite of the paid plane above.
TEST_F(LastPlaneTrackerTest, UnpaidPaintOnASavedPlaneComesBackWithThePlane) {
  EnterScene(GlobalNames::WorkshopScene);
  PlaneTreePersistence::Instance().SavePlane(Glider("Kite"));
  SceneObject* root = PlaneTreePersistence::Instance().LoadSavedPlane("Kite", true);
  SceneObject* wing = PartObject(root, Id(2));
  // What saving a painting writes: the texture file, then its name in the part's data.
  WriteTextureFile(UtilsPersistence::SavedTexturesPath(), "Painted", TexturePixels{1, 1, {200, 10, 10, 255}});
  PartOf(wing).data.PartPresentationData = {"Painted", 1, 1, 32};
  EventAggregator::Instance().PartPaintedEvent.Invoke(wing);
  ASSERT_FALSE(LastPlaneTracker::IsLastPlanePurchased(LastPlaneTracker::LastPlane()))
      << "paint not yet bought is a change the file does not hold";

  EnterScene(GlobalNames::LevelSelectionScene);  // and back
  EnterScene(GlobalNames::WorkshopScene);
  SceneObject* rebuilt = LastPlaneTracker::Instance().LoadLastPlane(Vec2(0), true);
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_EQ(PartOf(PartObject(rebuilt, Id(2))).data.PartPresentationData.TextureName, "Painted");
  // Paint is free on the bill, so the modified flag, not the total, is what tells that the plane
  // has unpaid changes.
  EXPECT_TRUE(PlaneTreeCostTracker::Instance().IsPlaneModified());
  EXPECT_EQ(Total(), 0);
}

TEST_F(LastPlaneTrackerTest, ALevelFliesThePlaneAsLastPaidFor) {
  EnterScene(GlobalNames::WorkshopScene);
  EXPECT_EQ(LastPlaneTracker::Instance().LoadLastPurchasedPlane(Vec2(0)), nullptr);  // nothing remembered
  PlaneTreePersistence::Instance().SavePlane(Glider("Kite"));
  SceneObject* root = PlaneTreePersistence::Instance().LoadSavedPlane("Kite", true);
  // The live wing drops to 50 and the repair is merely announced, which is enough to make the
  // plane count as unpaid. The level still gets the wing at 100, as it was saved.
  PartOf(PartObject(root, Id(2))).DoDamage(50);
  EventAggregator::Instance().PartRepairedEvent.Invoke(PartObject(root, Id(2)), 10);  // unpaid
  ASSERT_FALSE(LastPlaneTracker::IsLastPlanePurchased(LastPlaneTracker::LastPlane()));
  EnterScene("Level1");
  SceneObject* flown = LastPlaneTracker::Instance().LoadLastPurchasedPlane(Vec2(-5, 4));
  ASSERT_NE(flown, nullptr);
  EXPECT_EQ(PartOf(PartObject(flown, Id(2))).data.Durability, 100);
  EXPECT_EQ(flown->GetTransform().Position(), Vec3(-5, 4, 0));
  EXPECT_TRUE(ActivePlaneManager::Instance().HasActivePlane());

  LastPlaneTracker::LastPlane().reset();
  EnterScene(GlobalNames::WorkshopScene);
  // With no paid state to fall back on, a level gets null rather than the unpaid plane.
  ActivePlaneManager::Instance().SetActivePlane(Build(Glider("")));  // never saved
  EnterScene("Level1");
  EXPECT_EQ(LastPlaneTracker::Instance().LoadLastPurchasedPlane(Vec2(0)), nullptr);
}

TEST_F(LastPlaneTrackerTest, TheTestFlightChangesNothingRemembered) {
  EnterScene(GlobalNames::WorkshopScene);
  ActivePlaneManager::Instance().SetActivePlane(Build(Glider("")));
  // Copied by value, so that later changes to the remembered tree could not reach this reference
  // copy.
  const PlaneTreeJsonFormat before = *LastPlaneTracker::LastPlane()->LastPlaneTree();
  EnterScene(GlobalNames::TestPlaneScene);
  // Passing false builds the plane without making it active. It is activated by hand next, so that
  // the damage and the event concern the active plane, the case in which the memory might be
  // overwritten.
  SceneObject* test = LastPlaneTracker::Instance().LoadLastPlane(Vec2(0), false);
  ASSERT_NE(test, nullptr);
  EXPECT_FALSE(ActivePlaneManager::Instance().HasActivePlane());
  ActivePlaneManager::Instance().SetActivePlane(test);
  PartOf(PartObject(test, Id(2))).DoDamage(60);
  EventAggregator::Instance().PlaneModifiedEvent.Invoke();
  EXPECT_EQ(*LastPlaneTracker::LastPlane()->LastPlaneTree(), before);
}

TEST_F(LastPlaneTrackerTest, TheRememberedPlaneIsAPrivateCopy) {
  LastPlaneState state(Glider("Kite"));
  EXPECT_EQ(state.PlaneName, "Kite");
  PlaneTreeJsonFormat copy = *state.LastPlaneTree();
  copy.PlaneParts[0].Cost = 999;
  EXPECT_EQ(state.LastPlaneTree()->PlaneParts[0].Cost, 20);
  // Clearing drops the name along with the tree, so the two cannot disagree.
  state.ClearLastPlaneTree();
  EXPECT_FALSE(state.LastPlaneTree());
  EXPECT_EQ(state.PlaneName, "");
}

}  // namespace
}  // namespace sw::test
