// Undo and redo in the workshop: the plane and the bill go back and forth together, what was paid
// for stays paid, and undoing everything gives back the plane exactly as it was.
#include "economy/WorkshopHistory.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "WorkshopFixture.h"
#include "plane/PartId.h"
#include "shared/PlaneRecords.h"

namespace sw::test {
namespace {

class WorkshopHistoryTest : public WorkshopFixture {
 protected:
  void SetUp() override {
    // The base comes first because it resets the stores. The plane's file must then exist before
    // it is loaded by name.
    WorkshopFixture::SetUp();
    WriteSavedPlane(TwoPartPlane("Kite"));
    OpenWorkshop({"BuildAids"});
    PlaneTreePersistence::Instance().LoadSavedPlane("Kite", true);
    Frame();
    // Taken from the loaded plane and not from the file, so later comparisons are between two
    // texts made by the same route.
    start_ = PlaneText();
  }

  // Looks the component up in the scene on each call and dereferences it unchecked, so the
  // workshop must be open.
  WorkshopHistory& History() { return *GetScene().FindComponent<WorkshopHistory>(true); }

  // The plane as its file would hold it.
  static std::string PlaneText() {
    // Comparing this text checks parts, IDs, parents and positions at once. With no active plane
    // it is empty, and the presentation is included only when the plane has one.
    const auto active = ActivePlaneManager::Instance().GetActivePlane();
    if (!active.root) return "";
    PlaneTreePersistence& store = PlaneTreePersistence::Instance();
    return WriteRecord(active.presentation
                           ? *store.CreateJsonFormatFromPlane(active.root, *active.presentation)
                           : *store.CreateJsonFormatFromPlane(active.root));
  }
  // The search from the root also returns the root's own part, which is left out here because it
  // cannot be moved or sold like the rest. The two-part Kite therefore gives one entry.
  static std::vector<SceneObject*> NonRootParts() {
    std::vector<SceneObject*> parts;
    SceneObject* root = ActiveRoot();
    if (!root) return parts;
    for (PlanePart* p : root->GetComponentsInChildren<PlanePart>(true))
      if (&p->Object() != root) parts.push_back(&p->Object());
    return parts;
  }

  // What the workshop's tools do, without their gestures.
  SceneObject* AddWing(Vec2 at) {
    // The record is completed before the object is made from it: a fresh ID, the root as parent,
    // and the position.
    PlanePartData record = Entry("PaperWing", "", 12).PlanePartData;
    record.PartID = NewPartID();
    record.ParentID = ActiveRoot()->GetComponent<PlanePart>()->data.PartID;
    record.LocalPosition = {at.x, at.y};
    std::unordered_map<std::string, Handle<SceneObject>> byId;
    auto objects = PlaneTreePersistence::Instance().CreatePlanePartObjects({record}, byId);
    SceneObject* wing = GetScene().Adopt(std::move(objects.front()), &ActiveRoot()->GetTransform(), false);
    wing->GetTransform().SetLocalPosition(Vec3(at, 0));
    // Raised last, when the wing already hangs under the root, because listeners may read the
    // plane as soon as they hear of the part.
    EventAggregator::Instance().PartAddedEvent.Invoke(wing);
    return wing;
  }
  // The move is announced after it is made, so a listener reads the new position.
  static void Move(SceneObject* part, Vec2 to) {
    part->GetTransform().SetLocalPosition(Vec3(to, 0));
    EventAggregator::Instance().PartModifiedEvent.Invoke(part);
  }
  void Sell(SceneObject* part) {
    // Detached before the sale is announced, so the plane no longer contains the part when
    // listeners look at it. Its world position is kept.
    part->GetTransform().SetParent(nullptr, true);
    EventAggregator::Instance().PartSoldEvent.Invoke(part);
    part->SetActive(false);
    GetScene().Destroy(part);
  }

  std::string start_;
};

TEST_F(WorkshopHistoryTest, AnUnpaidPartIsUndoneWithItsCostAndRedoneWithIt) {
  AddWing({0.3f, 0.05f});
  Frame();
  // Only the new wing is on the bill. The 10 and 12 of the loaded Kite add nothing, since a saved
  // plane counts as paid.
  EXPECT_FLOAT_EQ(Bill().GetCurrentCost(), 12);
  ASSERT_TRUE(History().Undo());
  Frame();
  EXPECT_FLOAT_EQ(Bill().GetCurrentCost(), 0);
  EXPECT_EQ(PlaneText(), start_);
  EXPECT_EQ(NonRootParts().size(), 1u);
  ASSERT_TRUE(History().Redo());
  Frame();
  EXPECT_FLOAT_EQ(Bill().GetCurrentCost(), 12);
  EXPECT_EQ(NonRootParts().size(), 2u);
  // The one undone step has been used up, so there is nothing further to redo.
  EXPECT_FALSE(History().Redo());
}

TEST_F(WorkshopHistoryTest, UndoingTheSaleOfAPaidPartTakesTheRefundBack) {
  Sell(NonRootParts().front());  // the paid wing: half its 12$ back
  Frame();
  // A refund is a negative cost: half of 12 gives -6. Undoing the sale must remove that amount
  // too, or the player would keep both the wing and the money.
  EXPECT_FLOAT_EQ(Bill().GetCurrentCost(), -6);
  ASSERT_TRUE(History().Undo());
  Frame();
  EXPECT_FLOAT_EQ(Bill().GetCurrentCost(), 0);
  EXPECT_EQ(PlaneText(), start_);
}

TEST_F(WorkshopHistoryTest, APurchaseIsNeverUndone) {
  AddWing({0.3f, 0.05f});
  Frame();
  // Works on a copy, or on an empty record if the plane has none, because the event takes a
  // pointer to a record.
  PlanePresentationData saved = ActivePlaneManager::Instance().GetActivePlane().presentation
                                    ? *ActivePlaneManager::Instance().GetActivePlane().presentation
                                    : PlanePresentationData{};
  EventAggregator::Instance().SavedPlaneEvent.Invoke(&saved);
  Frame();
  // Saving makes the current plane the new starting point, so the step that added the wing is gone
  // and both wings stay.
  EXPECT_FALSE(History().History().CanUndo());
  EXPECT_FALSE(History().Undo());
  EXPECT_EQ(NonRootParts().size(), 2u);
}

TEST_F(WorkshopHistoryTest, NothingIsUndoneInAModeOrUnderTheDialog) {
  AddWing({0.3f, 0.05f});
  Frame();
  CurrentTouchMode::Instance().SetTouchMode(TouchMode::Repairing, nullptr);
  EXPECT_FALSE(History().Undo());
  // Back to the default mode before the dialog opens, so the second refusal can only come from the
  // dialog.
  CurrentTouchMode::Instance().SetTouchMode(TouchMode::Default, nullptr);
  ConfirmationDialog::Instance()->ShowDialog(
      "Sure?", [] {}, [] {});
  EXPECT_FALSE(History().Undo());
  EXPECT_FLOAT_EQ(Bill().GetCurrentCost(), 12);
}

// Random runs of changes, undos and redos; undoing everything must give back the plane exactly as
// it was loaded, with nothing on the bill.
TEST_F(WorkshopHistoryTest, UndoingEverythingGivesBackTheStartingPlaneAndAnEmptyBill) {
  // Fixed seeds make a failure repeatable. The runs share one plane and one history: each begins
  // where the last ended, fully undone, so all are compared with the same start_.
  for (const unsigned seed : {1u, 2u, 3u, 7u, 42u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> where(-0.4f, 0.4f);
    for (int action = 0; action < 14; ++action) {
      // Collected anew for each action, since a sale, undo or redo changes which objects belong to
      // the plane.
      const std::vector<SceneObject*> parts = NonRootParts();
      // Adding has two chances in five, moving and selling one each, and the last is split between
      // undo and redo. Adding more often keeps parts available to move and sell.
      switch (random() % 5) {
        case 0:
        case 1:
          AddWing({where(random), 0.05f});
          break;
        case 2:
          if (!parts.empty()) Move(parts[random() % parts.size()], {where(random), 0.05f});
          break;
        case 3:
          if (!parts.empty()) Sell(parts[random() % parts.size()]);
          break;
        default:
          if (random() % 2) {
            // The result is ignored on purpose: at the end of the history this does nothing, which
            // is a valid action too.
            History().Undo();
          } else {
            History().Redo();
          }
      }
      Frame();
    }
    int undos = 0;
    while (History().Undo()) {
      Frame();
      // Stops the loop if Undo never runs out. Fourteen actions cannot leave near a hundred steps.
      ASSERT_LT(++undos, 100);
    }
    Frame();
    EXPECT_EQ(PlaneText(), start_);
    EXPECT_FLOAT_EQ(Bill().GetCurrentCost(), 0);
    // And forward again to the end, then back: the same plane again.
    while (History().Redo()) Frame();
    while (History().Undo()) Frame();
    EXPECT_EQ(PlaneText(), start_);
    EXPECT_FLOAT_EQ(Bill().GetCurrentCost(), 0);
  }
}

TEST(PlaneHistoryTest, ANewStepDropsWhatCouldBeRedoneAndOldStepsAreForgotten) {
  PlaneHistory history;
  // Marks a step by its x position, so a test can tell which one it got back.
  const auto at = [](float x) {
    PlaneHistory::Step s;
    s.position = Vec3(x, 0, 0);
    return s;
  };
  history.Reset(at(0));
  history.Push(at(1));
  history.Push(at(2));
  // Three steps are held but only two can be undone, because the first is the starting state with
  // nothing before it.
  ASSERT_TRUE(history.Undo());
  ASSERT_TRUE(history.Undo());
  EXPECT_FALSE(history.Undo());
  history.Push(at(3));  // from step 0: steps 1 and 2 are gone
  EXPECT_FALSE(history.CanRedo());
  // Step 0 and the new step 3 remain. The size counts the current step as well as those that can
  // be undone.
  EXPECT_EQ(history.Size(), 2u);
  // Undo returns the step that has become current, not the one that was left.
  EXPECT_EQ(history.Undo()->position.x, 0);
  // The first push drops the undone step 3. Once the limit is reached, each further push discards
  // the oldest step, so the newest, 249, is still current.
  for (int i = 0; i < 250; ++i) history.Push(at(static_cast<float>(i)));
  EXPECT_EQ(history.Size(), PlaneHistory::kMaxSteps);
  EXPECT_EQ(history.Current()->position.x, 249);
  int undos = 0;
  while (history.Undo()) ++undos;
  // One less than the limit, since the oldest remaining step has none before it.
  EXPECT_EQ(undos, static_cast<int>(PlaneHistory::kMaxSteps) - 1);
}

}  // namespace
}  // namespace sw::test
