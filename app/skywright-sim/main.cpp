// skywright-sim: the headless plane tool. Each command runs the game's own plane code in a
// headless scene and prints JSON; bad input ends with one line on stderr and a non-zero status.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "SimCommand.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "startup/GameLinks.h"

namespace {

// Messages go on one line whatever the error text holds.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

int Fail(int status, const std::string& message) {
  std::fprintf(stderr, "skywright-sim: %s\n", OneLine(message).c_str());
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace sw::sim;
  const std::vector<std::string> args(argv + 1, argv + argc);
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") {
      std::fputs(SimUsage().c_str(), stdout);
      return 0;
    }
  }
  // Only the report goes to stdout and only the one error line to stderr.
  sw::Log::SetEchoToStderr(false);
  int status = 0;
  try {
    sw::CheckGameLinks();
    const SimArguments arguments = ParseSimArguments(args);
    if (arguments.command == "inspect")
      status = RunInspect(arguments);
    else if (arguments.command == "resave")
      status = RunResave(arguments);
    else if (arguments.command == "prefs")
      status = RunPrefs(arguments);
    else if (arguments.command == "fly")
      status = RunFly(arguments);
    else if (arguments.command == "play")
      status = RunPlay(arguments);
    else if (arguments.command == "replay")
      status = RunReplay(arguments);
    else
      throw UsageError("unknown command '" + arguments.command + "'; see --help");
  } catch (const UsageError& e) {
    status = Fail(2, e.what());
  } catch (const std::exception& e) {
    status = Fail(1, e.what());
  }
  sw::Engine::Get().ResetScene();
  return status;
}
