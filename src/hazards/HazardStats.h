#pragma once
// What the hazards did to the player's planes since the last Reset: shots the cannons fired,
// projectile hits on plane parts and the durability those hits took. Updated by Cannon and
// Projectile; read by the level's reports (skywright-sim play) and the end-of-level summary.
namespace sw {

struct HazardStats {
  int projectilesFired = 0;  // cannon shots
  int hitsTaken = 0;         // projectile hits on plane parts (never a plane's own shots)
  float damageTaken = 0;     // durability points those hits took, after the parts' materials

  static HazardStats& Current();
  static void Reset() { Current() = HazardStats{}; }
};

}  // namespace sw
