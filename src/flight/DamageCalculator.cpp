#include "flight/DamageCalculator.h"

#include <array>
#include <cstddef>

namespace sw {

namespace {

// One row per MaterialType, one column per DamageType, in their numeric order.
constexpr std::array<std::array<float, 4>, 4> kDamageMultipliers = {{
    //  Impact  Fire  Explosion  Electric
    {1.5f, 200, 1, 0},     // Paper: burns at once, does not conduct
    {1, 2, 1, 0},          // Wood
    {0.5f, 0, 1.5f, 2},    // Steel: does not burn
    {0.25f, 0, 0.25f, 3},  // SciFi
}};

}  // namespace

float DamageCalculator::GetDamageMultiplier(DamageType damageType, MaterialType materialType) {
  const auto material = static_cast<std::size_t>(materialType);
  const auto damage = static_cast<std::size_t>(damageType);
  if (material >= kDamageMultipliers.size() || damage >= kDamageMultipliers[material].size()) return 1;
  return kDamageMultipliers[material][damage];
}

}  // namespace sw
