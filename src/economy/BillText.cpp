#include "economy/BillText.h"

#include "economy/MoneyText.h"
#include "economy/PlaneTreeCostTracker.h"

namespace sw {

namespace {
void Section(BillColumns& bill, const char* header, const CostLedger& ledger) {
  if (ledger.Empty()) return;
  bill.left += header;
  bill.right += "\n";
  for (const CostLedger::Entry& entry : ledger) {
    bill.left += entry.record.TemplateName + "\n";
    bill.right += FormatBillDollars(entry.value) + "\n";
  }
  bill.left += "\n";
  bill.right += "\n";
}
}  // namespace

BillColumns ComposeBill(const BillLedgers& ledgers, float total, float money) {
  BillColumns bill{"Workshop Bill\n\n", "\n\n"};
  Section(bill, "New Parts:\n", ledgers.added);
  Section(bill, "Sold Parts:\n", ledgers.sold);
  Section(bill, "Modified Parts:\n", ledgers.modified);
  Section(bill, "Repaired Parts:\n", ledgers.repaired);
  bill.left += "Total Cost:\n";
  bill.right += FormatBillDollars(total) + "\n";
  bill.left += "Balance:\n";
  bill.right += FormatBillDollars(money) + "\n";
  bill.left += "-------------\n";
  bill.right += "\n";
  bill.left += "Remaining:";
  bill.right += FormatBillDollars(money - total);
  return bill;
}

BillColumns ComposeBill(const PlaneTreeCostTracker& tracker, float money) {
  return ComposeBill({tracker.GetAddedParts(), tracker.GetSoldParts(), tracker.GetModifiedParts(),
                      tracker.GetRepairedParts()},
                     tracker.GetCurrentCost(), money);
}

}  // namespace sw
