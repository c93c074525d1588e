// skywright-sim replay RUN.skyrun: flies a recorded run again headless and compares the plane's
// state hash at the end with the recorded one.
#include <cstdio>
#include <optional>
#include <string>

#include "SimCommand.h"
#include "level/FlightRecord.h"
#include "level/LevelReplay.h"
#include "platform/core/Engine.h"
#include "startup/FirstTimeLaunchSequence.h"

namespace sw::sim {

int RunReplay(const SimArguments& arguments) {
  arguments.Expect(1, "RUN.skyrun", {"--data-dir"});
  FlightRecord run;
  try {
    run = FlightRecord::ReadFile(arguments.positional[0]);
  } catch (const FlightRecordError& e) {
    throw SimError(e.what());
  }
  // A folder of its own unless one is given (a downloaded level's bundle is installed there): the
  // replay flies its plane under a name of its own and puts back what it found.
  StartHeadless(arguments);
  std::optional<ScratchDataFolder> scratch;
  if (!arguments.Option("--data-dir")) {
    scratch.emplace();
  } else {
    try {
      FirstTimeLaunchSequence::LaunchReset();
    } catch (const std::exception& e) {
      throw SimError(std::string("the data folder cannot be made ready: ") + e.what());
    }
  }
  try {
    LoadDownloadedLevel(run.level);
  } catch (const SimError& e) {
    throw SimError(std::string("the run cannot be replayed: ") + e.what());
  }
  LevelReplayReport report;
  try {
    report = LevelReplay::Run(run);
  } catch (const std::exception& e) {
    throw SimError(std::string("the run cannot be replayed: ") + e.what());
  }
  std::printf("%s\n", WriteJson(report.ToJson()).c_str());
  if (report.replayedHash != report.recordedHash) {
    std::fprintf(stderr, "skywright-sim: the replay did not reach the recorded end\n");
    return 1;
  }
  return 0;
}

}  // namespace sw::sim
