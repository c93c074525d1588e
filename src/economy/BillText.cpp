/*
 * Builds the bill as two strings that are shown side by side, so a label and its amount line up
 * only by having the same number of line breaks before them. Both overloads end in the same code,
 * which adds the ledger sections through Section and then the totals. Whatever is appended to one
 * column needs a matching line in the other.
 */
#include "economy/BillText.h"

#include "economy/MoneyText.h"
#include "economy/PlaneTreeCostTracker.h"

namespace sw {

namespace {
// Adds nothing for an empty ledger, not even the header. The header ends in a line break, so the
// right column gets a bare one to stay level.
void Section(BillColumns& bill, const char* header, const CostLedger& ledger, const PartShopNames& names) {
  if (ledger.Empty()) return;
  bill.left += header;
  bill.right += "\n";
  for (const CostLedger::Entry& entry : ledger) {
    const auto named = names.find(entry.record.TemplateName);
    bill.left += (named != names.end() ? named->second : entry.record.TemplateName) + "\n";
    bill.right += FormatBillDollars(entry.value) + "\n";
  }
  bill.left += "\n";
  bill.right += "\n";
}
}  // namespace

BillColumns ComposeBill(const BillLedgers& ledgers, float total, float money, const PartShopNames& names) {
  BillColumns bill{"Workshop Bill\n\n", "\n\n"};
  Section(bill, "New Parts:\n", ledgers.added, names);
  Section(bill, "Sold Parts:\n", ledgers.sold, names);
  Section(bill, "Modified Parts:\n", ledgers.modified, names);
  Section(bill, "Repaired Parts:\n", ledgers.repaired, names);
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

BillColumns ComposeBill(const PlaneTreeCostTracker& tracker, float money, const PartShopNames& names) {
  return ComposeBill({tracker.GetAddedParts(), tracker.GetSoldParts(), tracker.GetModifiedParts(),
                      tracker.GetRepairedParts()},
                     tracker.GetCurrentCost(), money, names);
}

}  // namespace sw
