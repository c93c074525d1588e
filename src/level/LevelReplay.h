#pragma once
// A recorded run flown again headless: the real level scene in the same fixed 0.02 s steps, the
// intro skipped with a tap, the plane let go at the recorded step from the recorded place with the
// recorded velocity, the control axes set step by step as recorded, and the plane's state hash
// taken at the recorded end. Equal hashes prove the replay reached the same end as the flight.
#include <cstdint>
#include <string>

#include "level/FlightRecord.h"
#include "platform/core/Record.h"

namespace sw {

struct LevelReplayReport {
  std::string level;
  std::string outcome;  // as recorded
  std::uint32_t flightSteps = 0;
  std::string recordedHash;
  std::string replayedHash;
  Json ToJson() const;
};

class LevelReplay {
 public:
  LevelReplay() = delete;
  // Replays in the persistent folder as it stands (PlayerData.json must exist); the run's plane
  // is saved among the planes under its name, as a level flies the last purchased plane, and
  // PlayerData.json is put back as it was afterwards: a replay pays and records nothing. Throws
  // std::runtime_error for a level that cannot be loaded or a replay that cannot be started.
  static LevelReplayReport Run(const FlightRecord& run);
};

}  // namespace sw
