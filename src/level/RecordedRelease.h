#pragma once
// Lets a level's plane go as a recorded run let it go: from the recorded place and turn, with the
// recorded speed measurements of its parts and the recorded velocity, through the launch point
// (so the level's recorder and everything listening to the launch hear of it as of a throw).
// Shared by the headless replay and the ghost of the best run.
#include <string>

#include "level/FlightRecord.h"

namespace sw {

class FlightRecorder;
class ShootLaunchControl;

// Call inside the frame that runs the run's launch step, after its fixed steps (a delayed call of
// that frame), with the active scene's launch point and recorder. Returns an empty string when the
// plane was let go, else why not (nothing was let go then).
std::string LetGoAsRecorded(const FlightRecord& run, ShootLaunchControl* launch,
                            const FlightRecorder* recorder);

}  // namespace sw
