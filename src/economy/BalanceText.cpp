#include "economy/BalanceText.h"

#include <cmath>

#include "economy/MoneyText.h"

namespace sw {

BalanceTexts ComposeBalance(float money, float cost, int crystals) {
  BalanceTexts t;
  const float remaining = money - cost;
  t.funds = FormatDollars(money);
  // One sign each: a bill that is a net refund shows "+", never "--".
  t.cost = cost == 0 ? FormatDollars(0) : (cost < 0 ? "+" : "-") + FormatDollars(std::fabs(cost));
  t.remaining = remaining < 0 ? "-" + FormatDollars(-remaining) : FormatDollars(remaining);
  t.crystals = std::to_string(crystals);
  t.gradientTime = money <= 0 ? 0.0f : remaining / money;
  return t;
}

}  // namespace sw
