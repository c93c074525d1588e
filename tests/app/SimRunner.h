#pragma once
// Runs the built programs as a script would and keeps what they printed.
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "platform/core/Storage.h"

namespace sw::testing {

struct SimRun {
  int status = -1;  // the exit code; -1 when it could not run or did not exit
  std::string out;
  std::string err;
};

// Runs `program` with `environment` ("NAME='value' ..." or "") before it; `arguments` are put on
// the command line as they are (quote paths yourself); standard error goes through `errFile`.
inline SimRun RunProgram(const std::string& program, const std::string& environment,
                         const std::string& arguments, const std::string& errFile) {
  const std::string command = environment + " '" + program + "' " + arguments + " 2>'" + errFile + "'";
  SimRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
  const int raw = ::pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.err = fs::Exists(errFile) ? fs::ReadText(errFile) : "";
  return run;
}

// skywright-sim with the test part templates as its resources.
inline SimRun RunSim(const std::string& arguments, const std::string& errFile) {
  return RunProgram(SKYWRIGHT_SIM_PATH,
                    "SKYWRIGHT_RESOURCES='" + std::string(SW_RESOURCE_DIR) + "/../tests/data'", arguments,
                    errFile);
}

}  // namespace sw::testing
