#pragma once
// What the hazards did to the player's planes since the last Reset: shots the cannons fired,
// projectile hits on plane parts and the durability those hits took. Counted by the hazards
// (Cannon, Projectile), reset by the level as it starts (LevelIntro), so one attempt's figures
// never carry into the next level; read by the level's report (LevelPlayReport, skywright-sim play).
#include "platform/core/Record.h"

namespace sw {

struct HazardStats {
  int projectilesFired = 0;  // cannon shots
  int hitsTaken = 0;         // projectile hits on plane parts (never a plane's own shots)
  float damageTaken = 0;     // durability points those hits took, after the parts' materials

  // The counters of this run of the game (a level resets them as it starts).
  static HazardStats& Current();
  static void Reset() { Current() = HazardStats{}; }
  // Adds "hitsTaken", "damageTaken" and "projectilesFired" to a JSON report.
  void WriteTo(Json& report) const;
};

}  // namespace sw
