#pragma once
// The balance panel's four texts: the player's money, the bill, what would remain after paying it,
// and the crystals. Amounts in the general format with a dollar sign and at most one sign: the
// bill is "-120$" (a net refund "+20$", nothing "0$"), the remainder "-20$" when the bill exceeds the money.
// The remainder's colour is taken from a gradient at remaining ÷ money (0 when the player has no
// money).
#include <string>

namespace sw {

struct BalanceTexts {
  std::string funds;       // "500$"
  std::string cost;        // "-120$"; "+20$" for a net refund
  std::string remaining;   // "380$", or "-20$" when the bill exceeds the money
  std::string crystals;    // "10"
  float gradientTime = 0;  // remaining ÷ money; 0 when money ≤ 0 (may lie outside 0..1)
  bool operator==(const BalanceTexts&) const = default;
};

BalanceTexts ComposeBalance(float money, float cost, int crystals);

}  // namespace sw
