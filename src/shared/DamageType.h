#pragma once
// The kinds of damage the game deals. The numbers are part of scene and template files and never
// change.
#include <cstdint>

namespace sw {

enum class DamageType : std::int32_t {
  Impact = 0,     // collisions and plain projectiles
  Fire = 1,       // flames, burning zones
  Explosion = 2,  // explosive projectiles, mines
  Electric = 3,   // electric fences and zones
};

}  // namespace sw
