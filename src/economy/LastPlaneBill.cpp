/*
 * Copies the cost tracker's entries into a LastPlaneState and feeds them back through the
 * tracker's own calls. InstallLastPlaneBill hands this pair of operations to LastPlaneTracker.
 */
#include "economy/LastPlaneBill.h"

#include "economy/PlaneTreeCostTracker.h"
#include "flight/LastPlaneState.h"
#include "flight/LastPlaneTracker.h"

namespace sw {

namespace {

class CostTrackerBill final : public LastPlaneBill {
 public:
  // The lists are cleared first because the state may still hold an earlier capture. Repairs are
  // stored with their charge, while the other ledgers keep only the part records.
  void Capture(LastPlaneState& state) const override {
    const PlaneTreeCostTracker& tracker = PlaneTreeCostTracker::Instance();
    state.addedParts.clear();
    state.modifiedParts.clear();
    state.soldParts.clear();
    state.repairedParts.clear();
    state.paintedParts = tracker.GetPaintedParts();
    for (const auto& e : tracker.GetAddedParts()) state.addedParts.push_back(e.record);
    for (const auto& e : tracker.GetModifiedParts()) state.modifiedParts.push_back(e.record);
    for (const auto& e : tracker.GetSoldParts()) state.soldParts.push_back(e.record);
    for (const auto& e : tracker.GetRepairedParts()) state.repairedParts.emplace_back(e.record, e.value);
  }

  void Restore(const LastPlaneState& state) const override {
    PlaneTreeCostTracker& tracker = PlaneTreeCostTracker::Instance();
    // Entries left in the tracker would otherwise be mixed with the restored ones, so the reset
    // has to come before the first PartAdded.
    tracker.ResetCostTracking();
    for (const PlanePartData& record : state.addedParts) tracker.PartAdded(record);
    if (!state.modifiedParts.empty()) tracker.PartsModified(state.modifiedParts);
    if (!state.soldParts.empty()) tracker.PartsSold(state.soldParts);
    for (const auto& [record, charge] : state.repairedParts) {
      if (record.Cost == 0) continue;  // a free part carries no charge
      tracker.RestoreRepairCharge(record, charge);
    }
    for (const std::string& partID : state.paintedParts) tracker.PartPainted(partID);
  }
};

}  // namespace

void InstallLastPlaneBill() {
  // Static, because LastPlaneTracker is given its address and the object must outlive this call.
  static const CostTrackerBill bill;
  LastPlaneTracker::SetBill(&bill);
}

}  // namespace sw
