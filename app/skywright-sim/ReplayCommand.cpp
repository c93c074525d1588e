// skywright-sim replay RUN.skyrun: flies a recorded run again headless and compares the plane's
// state hash at the end with the recorded one.
#include <cstdio>
#include <optional>
#include <string>

#include "SimCommand.h"
#include "level/FlightRecord.h"
#include "level/LevelReplay.h"
#include "platform/core/Engine.h"

namespace sw::sim {

int RunReplay(const SimArguments& arguments) {
  arguments.Expect(1, "RUN.skyrun", {});
  FlightRecord run;
  try {
    run = FlightRecord::ReadFile(arguments.positional[0]);
  } catch (const FlightRecordError& e) {
    throw SimError(e.what());
  }
  // Always a folder of its own: the run's plane is saved there, and nothing of the player's
  // is touched.
  StartHeadless(arguments);
  const ScratchDataFolder scratch;
  if (!Engine::Get().CanLoadScene(run.level))
    throw SimError("the run is of level '" + run.level + "', which this game does not have");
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
