// The workshop bill: entries for adding, moving, repairing, painting and selling parts.
#include "economy/PlaneTreeCostTracker.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "plane/PlanePart.h"
#include "plane/PlaneTestSupport.h"
#include "platform/core/SceneObject.h"
#include "shared/EventAggregator.h"

namespace sw::test {
namespace {

// Checks the bill by feeding it parts, either through the event bus or by direct calls, and
// reading back its entries, its total and what it announces. The fixture records each announced
// total and counts the modification events, so tests can tell a silent change from an announced
// one. Parts form branches through their transforms, and moving or selling a part takes its branch
// along. Entries are matched by PartID, and the tracker must exist before an event is raised, or
// nobody hears it.
class PlaneTreeCostTrackerTest : public PlaneFixture {
 protected:
  void SetUp() override {
    PlaneFixture::SetUp();
    EventAggregator& bus = EventAggregator::Instance();
    bus.TotalCostChangedEvent.AddListener([this](float total) { totals.push_back(total); });
    bus.PlaneModifiedEvent.AddListener([this] { ++modified; });
  }
  PlaneTreeCostTracker& Tracker() { return PlaneTreeCostTracker::Instance(); }
  // A part object of `cost` under `parent` (none: a root).
  SceneObject* Part(int id, float cost, SceneObject* parent = nullptr) {
    SceneObject* o =
        scene().CreateObject("Part" + std::to_string(id), parent ? &parent->GetTransform() : nullptr);
    PlanePartData data;
    data.PartID = Id(id);
    data.Cost = cost;
    data.Durability = 100;
    o->AddComponent<PlanePart>()->SetData(data);
    return o;
  }
  // A reference into the live component; copy it when the record has to outlast the part or stay
  // unchanged.
  static const PlanePartData& Data(SceneObject* part) { return part->GetComponent<PlanePart>()->data; }

  // One element per announcement, so the size tells how often the total was sent and an empty list
  // means never.
  std::vector<float> totals;
  int modified = 0;
};

TEST_F(PlaneTreeCostTrackerTest, AnUnpaidPartMovedRepairedAndSold) {
  SceneObject* part = Part(1, 40);
  EventAggregator& bus = EventAggregator::Instance();
  Tracker();  // the tracker of this scene listens from its creation
  bus.PartAddedEvent.Invoke(part);
  EXPECT_FLOAT_EQ(Tracker().GetCurrentCost(), 40);
  bus.PartModifiedEvent.Invoke(part);  // unpaid: moving it is free
  // Free, yet the entry exists with the value 0.
  EXPECT_FLOAT_EQ(Tracker().GetModifiedParts().Find(Id(1))->value, 0);
  bus.PartRepairedEvent.Invoke(part, 20);  // 40 × 20 × 0.002
  EXPECT_FLOAT_EQ(Tracker().GetCurrentCost(), 41.6f);
  // An unpaid part gives back its full price; the 1.6 spent on its repair is not included.
  EXPECT_FLOAT_EQ(Tracker().GetPartsSellValue(part), 40);
  bus.PartSoldEvent.Invoke(part);  // the unpaid part leaves the bill; its repair stays
  EXPECT_FLOAT_EQ(Tracker().GetCurrentCost(), 1.6f);
  EXPECT_TRUE(Tracker().GetAddedParts().Empty());
  EXPECT_TRUE(Tracker().GetSoldParts().Empty());
  // Add, move, repair and sale: the free move announces a total too.
  EXPECT_EQ(totals.size(), 4u);
  EXPECT_FLOAT_EQ(totals.back(), 1.6f);
  EXPECT_EQ(modified, 4);
}

TEST_F(PlaneTreeCostTrackerTest, AnExistingPartSoldRefundsHalfWithItsBranch) {
  SceneObject* body = Part(1, 40);
  SceneObject* wing = Part(2, 30, body);
  Part(3, 10, wing);
  EXPECT_FLOAT_EQ(Tracker().GetPartsSellValue(body), 40);  // (40 + 30 + 10) × 0.5
  EXPECT_FLOAT_EQ(Tracker().GetPartsSellValue(nullptr), 0);
  Tracker().PartModified(wing);  // existing: 10 % of each moved part, the branch with it
  // 30 × 0.1 for the wing and 10 × 0.1 for the part under it.
  EXPECT_FLOAT_EQ(Tracker().GetCurrentCost(), 4);
  Tracker().PartModified(wing);  // once per bill
  EXPECT_FLOAT_EQ(Tracker().GetCurrentCost(), 4);
  Tracker().PartRepaired(wing, 50);  // 30 × 50 × 0.002 = 3
  // For the wing 3 for the move, 3 for the repair and half of 30; for its child 1 for the move and
  // half of 10. That makes 27.
  EXPECT_FLOAT_EQ(Tracker().GetPartsSellValue(wing), 3 + 3 + 15 + 1 + 5);
  Tracker().PartSold(wing);  // its move and repair entries go, the refunds come
  // The 7 charged so far is dropped, leaving the refunds: -15 - 5.
  EXPECT_FLOAT_EQ(Tracker().GetCurrentCost(), -20);
  EXPECT_FLOAT_EQ(Tracker().GetSoldParts().Find(Id(2))->value, -15);
  EXPECT_TRUE(Tracker().GetModifiedParts().Empty());
  EXPECT_TRUE(Tracker().GetRepairedParts().Empty());
  // The refusal must come before any change, so the total below is still -20.
  EXPECT_THROW(Tracker().PartSold(wing), std::logic_error);  // sold twice
  EXPECT_FLOAT_EQ(Tracker().GetCurrentCost(), -20);
}

TEST_F(PlaneTreeCostTrackerTest, RepairsAccumulateAndAZeroRepairIsNothing) {
  SceneObject* part = Part(1, 50);
  Tracker().PartRepaired(part, 0);
  EXPECT_TRUE(totals.empty());
  EXPECT_EQ(modified, 0);
  EXPECT_FALSE(Tracker().IsPlaneModified());
  Tracker().PartRepaired(part, 10);
  // The overload taking a record adds to the entry made through the object: 1 from the first
  // repair, 3 from this one.
  Tracker().PartRepaired(Data(part), 30);
  EXPECT_FLOAT_EQ(Tracker().GetRepairedParts().Find(Id(1))->value, 4);  // 50 × 40 × 0.002
  EXPECT_EQ(Tracker().GetRepairedParts().Size(), 1u);
}

TEST_F(PlaneTreeCostTrackerTest, PaintIsAChangeThatCostsNothing) {
  SceneObject* part = Part(1, 50);
  Tracker().PartPainted(part);
  Tracker().PartPainted(part);
  EXPECT_TRUE(Tracker().IsPlaneModified());
  EXPECT_EQ(Tracker().GetCurrentCost(), 0);
  // Painting the same part again adds no second entry, though both strokes are announced as
  // modifications.
  EXPECT_EQ(Tracker().GetPaintedParts().size(), 1u);
  EXPECT_TRUE(totals.empty());
  EXPECT_EQ(modified, 2);
}

TEST_F(PlaneTreeCostTrackerTest, AddingTwiceIsRefusedAndChangesNothing) {
  SceneObject* part = Part(1, 50);
  Tracker().PartAdded(part);
  // Refused although it comes as a record this time, since the PartID is the same.
  EXPECT_THROW(Tracker().PartAdded(Data(part)), std::logic_error);
  EXPECT_FLOAT_EQ(Tracker().GetCurrentCost(), 50);
  EXPECT_EQ(totals.size(), 1u);
}

TEST_F(PlaneTreeCostTrackerTest, SavingOrChangingThePlaneClearsTheBill) {
  SceneObject* part = Part(1, 50);
  Tracker().PartAdded(part);
  Tracker().PartPainted(part);
  PlanePresentationData saved;
  saved.PlaneName = "Kite";
  EventAggregator::Instance().SavedPlaneEvent.Invoke(&saved);
  EXPECT_EQ(Tracker().GetCurrentCost(), 0);
  EXPECT_FALSE(Tracker().IsPlaneModified());
  // Clearing the bill announces the new total of 0.
  EXPECT_EQ(totals.back(), 0);
  const int modifiedBefore = modified;
  // Accepted again without an exception, because the cleared bill no longer knows the part.
  Tracker().PartAdded(part);
  EventAggregator::Instance().ActivePlaneChangedEvent.Invoke(nullptr, nullptr, false);
  EXPECT_FALSE(Tracker().IsPlaneModified());
  EXPECT_EQ(modified, modifiedBefore + 1);  // a reset itself announces no modification
}

TEST_F(PlaneTreeCostTrackerTest, EntriesAreTheSamePartsByPartIDAcrossFreshRecords) {
  // A bill replayed from remembered records (another scene) prices the rebuilt part, whose
  // record is a fresh copy, against the same entries.
  SceneObject* original = Part(1, 40);
  Tracker().PartModified(original);
  Tracker().PartRepaired(original, 25);  // 2
  // A copy, so it stands on its own like a record carried over from another scene.
  const PlanePartData remembered = Data(original);
  Tracker().ResetCostTracking();
  Tracker().PartsModified({remembered});
  // Takes the charge itself, not the durability restored: the 2 is money from 40 × 25 × 0.002.
  Tracker().RestoreRepairCharge(remembered, 2);
  SceneObject* rebuilt = Part(1, 40);
  EXPECT_FLOAT_EQ(Tracker().GetPartsSellValue(rebuilt), 4 + 2 + 20);
  Tracker().PartModified(rebuilt);  // already charged for moving
  Tracker().PartRepaired(rebuilt, 5);
  // 2 restored plus 40 × 5 × 0.002 = 0.4 for the new repair.
  EXPECT_FLOAT_EQ(Tracker().GetRepairedParts().Find(Id(1))->value, 2.4f);
  Tracker().PartSold(rebuilt);
  // The move and repair charges leave with the part, and half of 40 is refunded.
  EXPECT_FLOAT_EQ(Tracker().GetCurrentCost(), -20);
}

}  // namespace
}  // namespace sw::test
