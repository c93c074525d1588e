// skywright-sim play LEVEL --plane FILE.json [options]: plays the real level scene headless and
// reports how the level went; with --grid, the share of the difficulty grid's throws that win.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "SimCommand.h"
#include "content/BundleStorage.h"
#include "level/LevelPlay.h"
#include "platform/core/Engine.h"
#include "platform/core/Record.h"
#include "platform/core/Storage.h"
#include "progress/LevelBundleLink.h"
#include "progress/PlayerDataPersistence.h"
#include "shared/GlobalNames.h"
#include "startup/FirstTimeLaunchSequence.h"

namespace sw::sim {
namespace {

// Plays a level headless and prints a JSON report, for one throw of one plane or, with --grid, for
// each plane over a whole set of throws. RunPlay checks the command line first, so a usage error
// ends it before a folder is made or the scene starts. It then settles the data folder, starts the
// scene, reads the planes, prepares the folder and loads a downloaded level, in that order,
// because the level lookup reads the player's progress. LoadDownloadedLevel also serves the replay
// command.
constexpr float kMaxSeconds = 3600;  // an hour of flight: beyond is a typo

// Splits at the first comma: "30,0.8" gives angle 30 and power 0.8, while "30,0.8,1" fails because
// ParseNumber must use up all of "0.8,1". The angle may be any finite number.
LevelThrow ParseThrow(std::string_view text) {
  const auto comma = text.find(',');
  if (comma == std::string_view::npos)
    throw UsageError("option --throw needs ANGLE_DEG,POWER, not '" + std::string(text) + "'");
  LevelThrow t{ParseNumber(text.substr(0, comma), "--throw"), ParseNumber(text.substr(comma + 1), "--throw")};
  if (t.power < 0)
    throw UsageError("option --throw needs a power of 0 or more, not '" + std::string(text) + "'");
  return t;
}

// A data folder for this run only, removed when the command ends.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() / ("skywright-sim-play-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  // Also runs when RunPlay leaves by an exception. The error_code overload keeps a failed removal
  // from throwing out of a destructor, which would end the program.
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // Not copyable: two owners of one path would have the first destroyed delete the folder under
  // the other.
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  std::string Path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace

void LoadDownloadedLevel(const std::string& level) {
  if (Engine::Get().CanLoadScene(level)) return;
  std::optional<LevelData> data;
  // A failed lookup leaves data empty, so it ends in the same message as a level that names no
  // bundle.
  try {
    data = PlayerDataPersistence::GetLevelData(PlayerDataPersistence::Instance().GetProgress(), level);
  } catch (const std::exception&) {
    // not a level of the player's worlds: said below
  }
  if (!data || data->AssetBundleName.empty())
    throw SimError("there is no level scene named '" + level +
                   "' (a downloaded level needs --data-dir of the " + "data folder it was downloaded to)");
  const std::string& bundle = data->AssetBundleName;
  if (!fs::Exists(fs::Join(BundleStorage::Folder(), bundle)))
    throw SimError("level '" + level + "' comes with the download '" + bundle +
                   "', which is not installed in the data folder '" + PersistentDirectory::Path() +
                   "' (let the game download it there first)");
  // LoadSceneBundle() yields a callable that may be unset, so it is tested here before it is
  // called with the bundle name below.
  if (!LevelBundleLink::LoadSceneBundle())
    throw SimError("level '" + level + "' comes with a download, and this program cannot load downloads");
  try {
    LevelBundleLink::LoadSceneBundle()(bundle);
  } catch (const std::exception& e) {
    throw SimError("level '" + level + "' cannot be loaded from its download '" + bundle + "': " + e.what());
  }
  // Asked again because a bundle can load without error and still not contain this scene.
  if (!Engine::Get().CanLoadScene(level))
    throw SimError("the download '" + bundle + "' holds no level scene named '" + level + "'");
}

int RunPlay(const SimArguments& arguments) {
  arguments.Expect(
      1, "LEVEL",
      {"--plane", "--throw", "--axis", "--seconds", "--data-dir", "--trace", "--grid", "--record"},
      {"--axis", "--plane"});
  // The flag carries an empty value, so its presence counts, not its text.
  const bool grid = arguments.Option("--grid").has_value();
  // Expect lets --plane repeat for the grid's sake; the limit to one plane otherwise is enforced
  // just below.
  const std::vector<std::string> planes = arguments.Values("--plane");
  if (planes.empty()) throw UsageError("'play' needs --plane FILE.json");
  if (!grid && planes.size() > 1) throw UsageError("'play' flies one --plane (several only with --grid)");
  if (grid && arguments.Option("--throw")) throw UsageError("--grid makes its own throws; leave out --throw");

  LevelPlayOptions options;
  options.level = arguments.positional[0];
  options.axes = ParseAxes(arguments);
  if (const auto t = arguments.Option("--throw")) options.toss = ParseThrow(*t);
  if (const auto s = arguments.Option("--seconds")) {
    // ParseNumber has already refused NaN and infinity, so these two comparisons cover every bad
    // value; 0 and 3600 themselves pass.
    options.seconds = ParseNumber(*s, "--seconds");
    if (options.seconds < 0 || options.seconds > kMaxSeconds)
      throw UsageError("option --seconds needs a length of flight from 0 to 3600, not '" + *s + "'");
  }
  if (const auto t = arguments.Option("--trace")) {
    if (t->empty()) throw UsageError("option --trace needs a file name");
    options.tracePath = *t;
  }

  if (const auto r = arguments.Option("--record")) {
    if (r->empty()) throw UsageError("option --record needs a file name");
    if (grid) throw UsageError("--record writes one run; leave out --grid");
    options.recordPath = *r;
  }

  // Declared at function scope so that the folder outlives the whole run. StartHeadless sets the
  // persistent directory only for --data-dir, so the scratch path is set here.
  std::optional<ScratchFolder> scratch;
  if (!arguments.Option("--data-dir")) {
    scratch.emplace();
    PersistentDirectory::Set(scratch->Path());
  }
  StartHeadless(arguments);
  // One record per path in the same order; the grid report pairs records[i] with planes[i].
  std::vector<PlaneTreeJsonFormat> records;
  for (const std::string& path : planes) records.push_back(ReadPlaneArgument(path));
  // A fresh folder gets what a first launch gives it; an existing one keeps the player's files.
  try {
    FirstTimeLaunchSequence::LaunchReset();
  } catch (const std::exception& e) {
    throw SimError(std::string("the data folder cannot be made ready: ") + e.what());
  }
  LoadDownloadedLevel(options.level);

  // A single run returns 0 even when the level is lost; the result is told only by the report.
  if (!grid) {
    options.plane = records.front();
    const LevelPlayReport report = LevelPlay::Run(options);
    std::printf("%s\n", WriteJson(report.ToJson()).c_str());
    return 0;
  }
  const std::vector<LevelThrow> throws = LevelPlay::GridThrows();
  Json out = Json::object();
  out["level"] = options.level;
  out["throws"] = throws.size();
  Json results = Json::array();
  for (std::size_t i = 0; i < records.size(); ++i) {
    options.plane = records[i];
    std::vector<std::string> outcomes;
    const float fraction = LevelPlay::WinFraction(options, throws, &outcomes);
    Json entry = Json::object();
    // The file name without folder and extension: "planes/fast.json" is listed as "fast".
    entry["plane"] = std::filesystem::path(planes[i]).stem().string();
    entry["winFraction"] = ToJsonValue(fraction);
    Json wins = Json::array();
    // outcomes[k] belongs to throws[k], so the winning throws are listed in grid order.
    for (std::size_t k = 0; k < throws.size(); ++k)
      if (outcomes[k] == "completed")
        wins.push_back(Json::array({ToJsonValue(throws[k].angleDegrees), ToJsonValue(throws[k].power)}));
    entry["wins"] = std::move(wins);
    results.push_back(std::move(entry));
  }
  out["planes"] = std::move(results);
  std::printf("%s\n", WriteJson(out).c_str());
  return 0;
}

}  // namespace sw::sim
