#pragma once
// The pieces every skywright-sim command shares: its arguments, the one-line error, reading a
// plane file named on the command line, and the headless scene the game code runs in.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shared/PlaneRecords.h"

namespace sw::sim {

// Bad input or a failed command: main prints "skywright-sim: <what>" on one line and exits 1.
class SimError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// A command line that does not fit the command: like SimError, but exits 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct SimArguments {
  std::string command;                  // "inspect", "resave", "prefs", "fly", "play", "replay"
  std::vector<std::string> positional;  // in order
  // Options with their value, in order ("--data-dir", "DIR"). Every option takes one value but
  // the flags ("--grid"), which get an empty one.
  std::vector<std::pair<std::string, std::string>> options;

  // The value of an option given at most once; none when absent.
  std::optional<std::string> Option(std::string_view name) const;
  // Every value of an option that may be given several times, in order.
  std::vector<std::string> Values(std::string_view name) const;
  // Throws UsageError for an option not in `allowed`, for an option given twice unless it is in
  // `repeatable`, or for other than `count` positional arguments (`what` names them in the
  // message, e.g. "PLANE.json OUT.json").
  void Expect(std::size_t count, std::string_view what, std::initializer_list<std::string_view> allowed,
              std::initializer_list<std::string_view> repeatable = {}) const;
};

// argv after the program name. Throws UsageError.
SimArguments ParseSimArguments(const std::vector<std::string>& args);
std::string SimUsage();

// Points the persistent directory at --data-dir (when given) and starts an empty headless scene
// in fixed-step mode, as the game would run it.
void StartHeadless(const SimArguments& arguments);

// A data folder of its own for a command run without --data-dir: made empty in the system's
// temporary folder, provisioned from the built-in resources as a first launch would (catalogue,
// planes, textures, player data), made the persistent directory, and removed with this object.
class ScratchDataFolder {
 public:
  // Says on stderr where it is and that it is thrown away. Throws SimError when it cannot be made.
  ScratchDataFolder();
  ~ScratchDataFolder();
  ScratchDataFolder(const ScratchDataFolder&) = delete;
  ScratchDataFolder& operator=(const ScratchDataFolder&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};
// A finite number for `option`; throws UsageError naming the option and the text otherwise.
float ParseNumber(std::string_view text, std::string_view option);
// Every --axis NAME=VALUE, NAME one of the four control axes and each at most once; throws
// UsageError otherwise.
std::vector<std::pair<std::string, float>> ParseAxes(const SimArguments& arguments);

// A level that is not built in comes from a download: its bundle, named by the level's world in
// the data folder's progress, is loaded from the folder's downloads, as the level selection
// loads it. Throws SimError when the level is unknown, or its download is not installed there or
// cannot be loaded. Nothing for a built-in level.
void LoadDownloadedLevel(const std::string& level);

// Reads and checks a plane file given by path. Throws SimError naming the file.
PlaneTreeJsonFormat ReadPlaneArgument(const std::string& path);

int RunInspect(const SimArguments& arguments);
int RunFly(const SimArguments& arguments);
int RunPlay(const SimArguments& arguments);
int RunReplay(const SimArguments& arguments);
int RunResave(const SimArguments& arguments);
int RunPrefs(const SimArguments& arguments);

}  // namespace sw::sim
