/*
 * Keeps one process-wide set of hazard counters and copies a set's figures into a JSON report.
 */
#include "shared/HazardStats.h"

namespace sw {

HazardStats& HazardStats::Current() {
  static HazardStats stats;
  return stats;
}

void HazardStats::WriteTo(Json& report) const {
  report["hitsTaken"] = hitsTaken;
  report["damageTaken"] = ToJsonValue(damageTaken, "damageTaken");
  report["projectilesFired"] = projectilesFired;
}

}  // namespace sw
