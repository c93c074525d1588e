/*
 * Turns amounts into text for the workshop, either in a short general form or with two fixed
 * decimals. The float formatters share Printf, and non-finite values are handled before reaching
 * it.
 */
#include "economy/MoneyText.h"

#include <cmath>
#include <cstdio>

namespace sw {

namespace {
// A failed snprintf gives an empty string. With two decimals, -0.001 prints as "-0.00" and becomes
// "0.00", while "-0.05" keeps its sign because of the 5.
std::string Printf(const char* format, double value) {
  char buffer[64];
  const int n = std::snprintf(buffer, sizeof buffer, format, value);
  std::string text(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
  // "-0", "-0.00": rounding took away everything but the sign.
  if (text.starts_with('-') && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}
}  // namespace

std::string FormatGeneral(float value) {
  if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
  return Printf("%.7g", static_cast<double>(value));
}

std::string FormatFixed2(float value) {
  if (!std::isfinite(value)) return FormatGeneral(value);
  return Printf("%.2f", static_cast<double>(value));
}

std::string FormatDollars(float value) {
  return FormatGeneral(value) + "$";
}

std::string FormatBillDollars(float value) {
  return FormatFixed2(value) + "$";
}

std::string FormatCrystalPrice(int crystals) {
  return "-" + std::to_string(crystals);
}

}  // namespace sw
