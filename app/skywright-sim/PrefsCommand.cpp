// skywright-sim prefs --data-dir DIR: the preference store as one JSON object.
#include <cstdio>
#include <optional>
#include <variant>

#include "SimCommand.h"
#include "platform/core/FolderLock.h"
#include "platform/core/Preferences.h"
#include "platform/core/Record.h"
#include "platform/core/Storage.h"

namespace sw::sim {

namespace {
constexpr double kToolLockWaitSeconds = 5;  // a game may hold the folder for its whole run
}  // namespace

int RunPrefs(const SimArguments& arguments) {
  arguments.Expect(0, "no arguments", {"--data-dir"});
  const auto dir = arguments.Option("--data-dir");
  if (!dir) throw UsageError("'prefs' needs --data-dir DIR");
  if (!fs::IsDirectory(*dir)) throw SimError("data folder '" + *dir + "' does not exist");
  Json report = Json::object();
  const std::string file = fs::Join(*dir, "preferences.sqlite");
  if (fs::Exists(file)) {  // a folder without a store has no preferences; none is created
    // Opening may set a damaged store aside: wait for a game that holds the folder.
    std::optional<FolderLock> lock;
    try {
      lock.emplace(*dir, kToolLockWaitSeconds);
    } catch (const FolderInUseError& e) {
      throw SimError(e.what());
    }
    PreferenceStore store(file);
    for (const auto& [key, value] : store.All()) {
      if (const int* i = std::get_if<int>(&value))
        report[key] = *i;
      else if (const float* f = std::get_if<float>(&value))
        report[key] = ToJsonValue(*f);
      else
        report[key] = std::get<std::string>(value);
    }
  }
  std::printf("%s\n", WriteJson(report).c_str());
  return 0;
}

}  // namespace sw::sim
