#pragma once
// The itemised workshop bill of the save panel: two texts filled line by line in parallel, labels
// on the left and amounts (two decimals and a dollar sign) on the right.
//
//   Workshop Bill
//
//   New Parts:                         (a section only when it has entries: new, sold,
//   Fuselage                 40.00$     modified, repaired, in this order; sold amounts are
//                                       negative)
//   Total Cost:              40.00$
//   Balance:                500.00$
//   -------------
//   Remaining:              460.00$
#include <map>
#include <string>

namespace sw {

class PlaneTreeCostTracker;
class CostLedger;

struct BillColumns {
  std::string left;   // labels: headers and template names
  std::string right;  // amounts, one per line of `left`
  bool operator==(const BillColumns&) const = default;
};

struct BillLedgers {
  const CostLedger& added;
  const CostLedger& sold;
  const CostLedger& modified;
  const CostLedger& repaired;
};

// The name the shop shows for each part template ("PaperBody" → "Paper Dart").
using PartShopNames = std::map<std::string, std::string, std::less<>>;

// The bill of the four ledgers with `total` (the tracker's total) against `money` (dollars). Parts
// are named as the shop names them; a template the shop does not name keeps its template name.
BillColumns ComposeBill(const BillLedgers& ledgers, float total, float money,
                        const PartShopNames& names = {});
BillColumns ComposeBill(const PlaneTreeCostTracker& tracker, float money, const PartShopNames& names = {});

}  // namespace sw
