#include "flight/DamageCalculator.h"

namespace sw {

float DamageCalculator::GetDamageMultiplier(DamageType damageType, MaterialType materialType) {
  switch (materialType) {
    case MaterialType::Paper:
      return GetPaperMultiplier(damageType);
    case MaterialType::Wood:
      return GetWoodMultiplier(damageType);
    case MaterialType::Steel:
      return GetSteelMultiplier(damageType);
    case MaterialType::SciFi:
      return GetSciFiMultiplier(damageType);
  }
  return 1;
}

float DamageCalculator::GetPaperMultiplier(DamageType damageType) {
  switch (damageType) {
    case DamageType::Impact:
      return 1.5f;
    case DamageType::Fire:
      return 200;  // paper burns at once
    case DamageType::Explosion:
      return 1;
    case DamageType::Electric:
      return 0;  // paper does not conduct
  }
  return 1;
}

float DamageCalculator::GetWoodMultiplier(DamageType damageType) {
  switch (damageType) {
    case DamageType::Impact:
      return 1;
    case DamageType::Fire:
      return 2;
    case DamageType::Explosion:
      return 1;
    case DamageType::Electric:
      return 0;
  }
  return 1;
}

float DamageCalculator::GetSteelMultiplier(DamageType damageType) {
  switch (damageType) {
    case DamageType::Impact:
      return 0.5f;
    case DamageType::Fire:
      return 0;  // steel does not burn
    case DamageType::Explosion:
      return 1.5f;
    case DamageType::Electric:
      return 2;
  }
  return 1;
}

float DamageCalculator::GetSciFiMultiplier(DamageType damageType) {
  switch (damageType) {
    case DamageType::Impact:
      return 0.25f;
    case DamageType::Fire:
      return 0;
    case DamageType::Explosion:
      return 0.25f;
    case DamageType::Electric:
      return 3;
  }
  return 1;
}

}  // namespace sw
