/*
 * One function-local static, built on first use, holds the totals.
 */
#include "hazards/HazardStats.h"

namespace sw {

HazardStats& HazardStats::Current() {
  static HazardStats stats;
  return stats;
}

}  // namespace sw
