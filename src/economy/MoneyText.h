#pragma once
// How the workshop prints amounts of money and crystals.
//   General   up to 7 significant digits, no trailing zeros ("12.5", "120", "0.25"): questions,
//             the balance panel and the shop's part prices.
//   Fixed2    two decimals ("12.50", "-20.00"): the itemised workshop bill.
// Both print a negative zero as "0", so a refund that rounds away never shows a stray sign.
#include <string>

namespace sw {

// `value` in the general number format.
std::string FormatGeneral(float value);
// `value` with exactly two decimals.
std::string FormatFixed2(float value);
// "{0}$": dollars in the general format ("12.5$").
std::string FormatDollars(float value);
// "{0:F2}$": dollars with two decimals ("12.50$").
std::string FormatBillDollars(float value);
// "-{0}": a crystal price ("-25").
std::string FormatCrystalPrice(int crystals);

}  // namespace sw
