#pragma once
// Feeding a recorded run into its level, shared by the headless replay (LevelReplay), the
// in-game watch (RunWatch) and the best run's ghost (GhostRun): the release at the recorded step, and the
// control axes step by step.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "level/FlightRecord.h"

namespace sw {

class FlightRecorder;
class ShootLaunchControl;

class RunFeed {
 public:
  // `run` must outlive the feed.
  explicit RunFeed(const FlightRecord& run);

  // Lets the active plane go as the run let it go: at the recorded place and rotation, with the
  // parts' speed measurements as they were and the recorded velocity. Call it inside the frame
  // that has run the recorded release step, after its fixed steps and updates, where the launch
  // point's own routine lets go. Returns why it could not ("" once released).
  static std::string Release(const FlightRecord& run, ShootLaunchControl& launch,
                             const FlightRecorder& recorder);
  // The same with the level's launch point and recorder as handles give them (null: gone).
  static std::string Release(const FlightRecord& run, ShootLaunchControl* launch,
                             const FlightRecorder* recorder);

  // Sets every recorded axis to its value at flight step `step` (0 = the first step after the
  // release). Steps are fed in increasing order; an earlier one than the last changes nothing.
  void FeedStep(std::uint32_t step);
  // Every recorded axis back to 0.
  void ZeroAxes() const;

 private:
  const FlightRecord& run_;
  std::vector<float> values_;
  std::size_t next_ = 0;
};

}  // namespace sw
