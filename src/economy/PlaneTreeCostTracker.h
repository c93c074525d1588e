#pragma once
// The workshop's running bill. Every change to the active plane is priced but not paid at once:
// the tracker hears parts being added, moved, repaired, painted and sold on the event bus, keeps
// one ledger per kind of change, publishes the new total after every change
// (TotalCostChangedEvent, then PlaneModifiedEvent), and answers what the bill holds, whether the
// plane has unpaid changes and what selling a branch would return. The bill is cleared when the
// active plane changes or a plane is saved.
//
// Entries are keyed by the part's PartID (unique within a plane), each holding a copy of the
// part's record as it was when entered. So a bill carried across a scene change (the last-plane
// tracker replays it) prices later sales, moves and repairs of the rebuilt parts — fresh records
// with the same PartIDs — against the same entries.
//
// Prices: adding costs the part's Cost; moving an existing part Cost × 0.1 (once per bill, free
// for a part still unpaid); repairing Cost × 0.002 per durability point; selling an existing part
// refunds Cost × 0.5 (a negative entry); painting is free but counts as a change.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Service.h"
#include "shared/PlaneRecords.h"

namespace sw {

class SceneObject;

// One ledger of the bill: entries in the order they were made.
class CostLedger {
 public:
  struct Entry {
    PlanePartData record;  // the part's record when the entry was made
    float value = 0;       // dollars; negative for a refund
  };

  const Entry* Find(std::string_view partID) const;
  Entry* Find(std::string_view partID);
  bool Contains(std::string_view partID) const { return Find(partID) != nullptr; }
  void Add(const PlanePartData& record, float value);
  bool Erase(std::string_view partID);
  void Clear() { entries_.clear(); }
  bool Empty() const { return entries_.empty(); }
  std::size_t Size() const { return entries_.size(); }
  // The sum of the values, in entry order.
  float Sum() const;

  std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<Entry>::const_iterator end() const { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
};

class PlaneTreeCostTracker : public Service<PlaneTreeCostTracker> {
 public:
  SW_COMPONENT(PlaneTreeCostTracker)

  static constexpr float costPerRepairPoint = 0.002f;       // of the part's cost per durability point
  static constexpr float costPerModifiedPartFactor = 0.1f;  // of the part's cost for moving it
  static constexpr float pricePerSoldPartFactor = 0.5f;     // of the part's cost refunded on sale

  // Records itself as the instance and subscribes to the bus.
  void Awake() override;

  // A part was added: its full cost. Throws std::logic_error when its PartID is already in the
  // added ledger (nothing changes, nothing is published).
  void PartAdded(SceneObject* addedPart);
  void PartAdded(const PlanePartData& partData);
  // A part was moved, with everything attached below it (depth-first, parents first).
  void PartModified(SceneObject* modifiedPart);
  void PartsModified(const std::vector<PlanePartData>& modifiedParts);
  // A part gained `repairAmount` durability points. A repair of exactly 0 does nothing.
  void PartRepaired(SceneObject* repairedPart, float repairAmount);
  void PartRepaired(const PlanePartData& planePartData, float repairAmount);
  // Puts back a repair charge exactly as it was remembered (a bill carried across a scene change):
  // the same as PartRepaired with the amount that gives `charge`, without the rounding of
  // dividing and multiplying again. A charge of 0 does nothing.
  void RestoreRepairCharge(const PlanePartData& planePartData, float charge);
  // A part was painted: a change, at no cost (PlaneModifiedEvent only).
  void PartPainted(SceneObject* paintedPart);
  // The same by the part's PartID (the remembered bill of a plane brought back to the workshop).
  void PartPainted(const std::string& partID);
  // A branch of parts was sold: the root and everything below it. Throws std::logic_error when a
  // record of the branch (not an unpaid one) was sold already; nothing changes then.
  void PartSold(SceneObject* soldPartsRoot);
  void PartsSold(const std::vector<PlanePartData>& soldPartsDatas);

  // The bill: added + modified + sold (negative) + repaired. May be negative.
  float GetCurrentCost() const;
  // By how much the bill would fall if the branch under `rootPart` were sold now; 0 for none.
  float GetPartsSellValue(SceneObject* rootPart) const;
  // The bill holds anything, paint included.
  bool IsPlaneModified() const;
  // Empties the bill and publishes a total of 0 (no PlaneModifiedEvent).
  void ResetCostTracking();

  const CostLedger& GetAddedParts() const { return addedParts_; }
  const CostLedger& GetModifiedParts() const { return modifiedParts_; }
  const CostLedger& GetSoldParts() const { return soldParts_; }
  const CostLedger& GetRepairedParts() const { return repairedParts_; }
  const std::vector<std::string>& GetPaintedParts() const { return paintedParts_; }

  // The records of the part on `part` and of every part below it, depth-first, parents first.
  static std::vector<PlanePartData> BranchRecords(SceneObject* part);

 private:
  void Publish(bool modified);

  CostLedger addedParts_;
  CostLedger modifiedParts_;
  CostLedger repairedParts_;
  CostLedger soldParts_;
  std::vector<std::string> paintedParts_;  // PartIDs
};

}  // namespace sw
