/*
 * Keeps the running bill for unsaved changes to the active plane. Scene events arrive through the
 * listeners set up in Awake, are turned into part records, and land in separate ledgers for added,
 * modified, repaired and sold parts, plus a list of painted ones. The bill is the sum of the four
 * ledgers, with sales counted as negative amounts, and Publish announces it after a change. Saving
 * the plane or switching to another empties everything.
 */
#include "economy/PlaneTreeCostTracker.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "plane/PlanePart.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "shared/EventAggregator.h"

namespace sw {

SW_REGISTER_COMPONENT(PlaneTreeCostTracker)

// ---------------- ledger ----------------

const CostLedger::Entry* CostLedger::Find(std::string_view partID) const {
  for (const Entry& e : entries_)
    if (e.record.PartID == partID) return &e;
  return nullptr;
}

// The pointer leads into the ledger's own storage, so use it before the next Add or Erase.
CostLedger::Entry* CostLedger::Find(std::string_view partID) {
  for (Entry& e : entries_)
    if (e.record.PartID == partID) return &e;
  return nullptr;
}

void CostLedger::Add(const PlanePartData& record, float value) {
  entries_.push_back(Entry{record, value});
}

// The result tells the caller whether the part was on this ledger, which PartsSold uses to tell
// unpaid parts from paid ones.
bool CostLedger::Erase(std::string_view partID) {
  const auto removed = std::erase_if(entries_, [&](const Entry& e) { return e.record.PartID == partID; });
  return removed > 0;
}

float CostLedger::Sum() const {
  float sum = 0;
  for (const Entry& e : entries_) sum += e.value;
  return sum;
}

// ---------------- tracker ----------------

void PlaneTreeCostTracker::Awake() {
  Service<PlaneTreeCostTracker>::Awake();
  EventAggregator& bus = EventAggregator::Instance();
  Listen(bus.PartAddedEvent, [this](SceneObject* part) { PartAdded(part); });
  Listen(bus.PartSoldEvent, [this](SceneObject* part) { PartSold(part); });
  Listen(bus.PartModifiedEvent, [this](SceneObject* part) { PartModified(part); });
  Listen(bus.PartRepairedEvent, [this](SceneObject* part, float amount) { PartRepaired(part, amount); });
  Listen(bus.PartPaintedEvent, [this](SceneObject* part) { PartPainted(part); });
  // By the time a save is announced the bill has been settled, so the ledgers start afresh; a
  // changed active plane has no bill yet.
  Listen(bus.SavedPlaneEvent, [this](PlanePresentationData*) { ResetCostTracking(); });
  Listen(bus.ActivePlaneChangedEvent,
         [this](SceneObject*, PlanePresentationData*, bool) { ResetCostTracking(); });
}

// Copies the records of the part and those below it, so the ledgers do not depend on scene objects
// that may be destroyed later. The branch must still be attached when this runs.
std::vector<PlanePartData> PlaneTreeCostTracker::BranchRecords(SceneObject* part) {
  std::vector<PlanePartData> records;
  if (!part) return records;
  for (const PlanePart* p : part->GetComponentsInChildren<PlanePart>(true)) records.push_back(p->data);
  return records;
}

void PlaneTreeCostTracker::Publish(bool modified) {
  EventAggregator& bus = EventAggregator::Instance();
  bus.TotalCostChangedEvent.Invoke(GetCurrentCost());
  if (modified) bus.PlaneModifiedEvent.Invoke();
}

void PlaneTreeCostTracker::PartAdded(SceneObject* addedPart) {
  const PlanePart* part = addedPart ? addedPart->GetComponent<PlanePart>() : nullptr;
  if (part) PartAdded(part->data);
}

void PlaneTreeCostTracker::PartAdded(const PlanePartData& partData) {
  // A second entry would charge the part twice, so this is treated as a programming error and
  // raised before the ledger changes.
  if (addedParts_.Contains(partData.PartID))
    throw std::logic_error(
        "Cost tracker: part " + partData.PartID +
        " was added twice; a part enters the bill once until it is sold or the bill is cleared");
  addedParts_.Add(partData, partData.Cost);
  Publish(true);
}

void PlaneTreeCostTracker::PartModified(SceneObject* modifiedPart) {
  if (!modifiedPart || !modifiedPart->GetComponent<PlanePart>()) return;
  PartsModified(BranchRecords(modifiedPart));
}

void PlaneTreeCostTracker::PartsModified(const std::vector<PlanePartData>& modifiedParts) {
  for (const PlanePartData& record : modifiedParts) {
    if (modifiedParts_.Contains(record.PartID)) continue;  // charged once per bill
    // A part bought on this bill is already charged in full, so changing it costs nothing, yet it
    // is recorded at 0. For a paid part costing 200 and a factor of 0.1 the charge is 20, however
    // often it is modified.
    const float charge = addedParts_.Contains(record.PartID) ? 0.0f : record.Cost * costPerModifiedPartFactor;
    modifiedParts_.Add(record, charge);
  }
  Publish(true);
}

void PlaneTreeCostTracker::PartRepaired(SceneObject* repairedPart, float repairAmount) {
  const PlanePart* part = repairedPart ? repairedPart->GetComponent<PlanePart>() : nullptr;
  if (part) PartRepaired(part->data, repairAmount);
}

void PlaneTreeCostTracker::PartRepaired(const PlanePartData& planePartData, float repairAmount) {
  // Zero would only raise needless events, and a NaN or infinity would spoil the sum for good.
  if (repairAmount == 0 || !std::isfinite(repairAmount)) return;
  RestoreRepairCharge(planePartData, planePartData.Cost * repairAmount * costPerRepairPoint);
}

// Repairs add up, unlike modifications: charges of 10 and then 5 leave one entry of 15.
// PartRepaired works out the charge and hands it on; a ready-made charge can be given here
// directly.
void PlaneTreeCostTracker::RestoreRepairCharge(const PlanePartData& planePartData, float charge) {
  if (charge == 0 || !std::isfinite(charge)) return;
  if (CostLedger::Entry* existing = repairedParts_.Find(planePartData.PartID))
    existing->value += charge;
  else
    repairedParts_.Add(planePartData, charge);
  Publish(true);
}

void PlaneTreeCostTracker::PartPainted(SceneObject* paintedPart) {
  const PlanePart* part = paintedPart ? paintedPart->GetComponent<PlanePart>() : nullptr;
  if (!part) return;
  PartPainted(part->data.PartID);
}

void PlaneTreeCostTracker::PartPainted(const std::string& partID) {
  if (std::find(paintedParts_.begin(), paintedParts_.end(), partID) == paintedParts_.end())
    paintedParts_.push_back(partID);
  // Painting is free, so the total is not announced again; the plane still counts as modified.
  EventAggregator::Instance().PlaneModifiedEvent.Invoke();
}

void PlaneTreeCostTracker::PartSold(SceneObject* soldPartsRoot) {
  if (!soldPartsRoot || !soldPartsRoot->GetComponent<PlanePart>()) return;
  PartsSold(BranchRecords(soldPartsRoot));
}

// Selling a part the player owns drops its pending repair and modification charges and books a
// refund. With cost 200 and a factor of 0.5, a part with 20 of repairs takes the bill from 20 to
// -100.
void PlaneTreeCostTracker::PartsSold(const std::vector<PlanePartData>& soldPartsDatas) {
  // Refuse the whole call before changing anything.
  for (const PlanePartData& record : soldPartsDatas)
    if (!addedParts_.Contains(record.PartID) && soldParts_.Contains(record.PartID))
      throw std::logic_error("Cost tracker: part " + record.PartID + " was sold twice; a sold part is gone");
  for (const PlanePartData& record : soldPartsDatas) {
    if (addedParts_.Erase(record.PartID)) continue;  // never paid for: it simply leaves the bill
    repairedParts_.Erase(record.PartID);
    modifiedParts_.Erase(record.PartID);
    soldParts_.Add(record, record.Cost * -pricePerSoldPartFactor);
  }
  Publish(true);
}

float PlaneTreeCostTracker::GetCurrentCost() const {
  return addedParts_.Sum() + modifiedParts_.Sum() + soldParts_.Sum() + repairedParts_.Sum();
}

// Works out what PartsSold would take off the bill, without changing it, so the two must be kept
// in step. For the part with cost 200, factor 0.5 and 20 of repairs it gives 120, just the drop
// from 20 to -100.
float PlaneTreeCostTracker::GetPartsSellValue(SceneObject* rootPart) const {
  if (!rootPart) return 0;
  float value = 0;
  for (const PlanePartData& record : BranchRecords(rootPart)) {
    // A part not yet paid for returns its full price, because selling it merely cancels the
    // charge.
    if (const CostLedger::Entry* added = addedParts_.Find(record.PartID)) {
      value += added->value;
      continue;
    }
    if (const CostLedger::Entry* repaired = repairedParts_.Find(record.PartID)) value += repaired->value;
    if (const CostLedger::Entry* modified = modifiedParts_.Find(record.PartID)) value += modified->value;
    value += record.Cost * pricePerSoldPartFactor;
  }
  return value;
}

// Looks at the ledgers and not at the total, which can be 0 for a changed plane: a part added for
// 100 and another sold for 100 cancel out, and painting has no price at all.
bool PlaneTreeCostTracker::IsPlaneModified() const {
  return !addedParts_.Empty() || !modifiedParts_.Empty() || !soldParts_.Empty() || !repairedParts_.Empty() ||
         !paintedParts_.empty();
}

void PlaneTreeCostTracker::ResetCostTracking() {
  addedParts_.Clear();
  modifiedParts_.Clear();
  repairedParts_.Clear();
  soldParts_.Clear();
  paintedParts_.clear();
  // Announced after the ledgers are emptied, so a listener that asks for the current cost also
  // gets 0. PlaneModifiedEvent is left out, since a reset is not a change to the plane.
  EventAggregator::Instance().TotalCostChangedEvent.Invoke(0);
}

}  // namespace sw
