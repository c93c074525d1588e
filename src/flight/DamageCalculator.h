#pragma once
// How hard each kind of damage hits each material. A part or object multiplies the damage it is
// dealt by GetDamageMultiplier(type, its material) before losing durability or health:
//
//   material  Impact  Fire  Explosion  Electric
//   Paper     1.5     200   1          0
//   Wood      1       2     1          0
//   Steel     0.5     0     1.5        2
//   SciFi     0.25    0     0.25       3
// Any other material or damage type (a number no template should hold) counts at 1.
#include "plane/MaterialType.h"
#include "shared/DamageType.h"

namespace sw {

class DamageCalculator {
 public:
  DamageCalculator() = delete;

  static float GetDamageMultiplier(DamageType damageType, MaterialType materialType);
};

}  // namespace sw
