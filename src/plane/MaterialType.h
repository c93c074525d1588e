#pragma once
// What a part is made of. Damage multipliers per material and damage kind come with the damage
// rules; the numbers are part of template files and never change.
#include <cstdint>

namespace sw {

enum class MaterialType : std::int32_t {
  Paper = 0,  // the default of a part whose template sets nothing
  Wood = 1,
  Steel = 2,
  SciFi = 3,
};

}  // namespace sw
