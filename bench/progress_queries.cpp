// Progress store speed with a catalogue of 20 worlds of 20 levels, each beside its floor, on a
// folder of the disk (/disk) and on a tmpfs folder (/tmpfs, the same work without the device):
//   - BM_ProgressQuery: CanPlayLevel of a level in the last world (target: 2x its floor);
//     floor BM_FloorReadAndParse, reading PlayerData.json and parsing it into its record once
//     (the game's fastest reader, without the store's checks);
//   - BM_SetLevelToComplete: one level marked completed, file replaced atomically; floor
//     BM_FloorAtomicWrite, a bare write + fsync + rename + folder fsync of the same bytes;
//   - BM_LoadPlayerData: the store's whole read (parse, records, checks).
// Counter: file_bytes, the size of the file read.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/Record.h"
#include "platform/core/RecordText.h"
#include "platform/core/Storage.h"
#include "progress/PlayerDataPersistence.h"
#include "shared/PlayerDataRecords.h"

namespace sw {
namespace {

constexpr int kWorlds = 20;
constexpr int kLevelsPerWorld = 20;

std::string LevelName(int world, int level) {
  return "Level" + std::to_string(world + 1) + "-" + std::to_string(level + 1);
}

// Worlds that each need the one before; levels that each need the one before, with rewards and
// pickups filled in as a shipped catalogue has them.
PlayerData BigPlayerData() {
  PlayerData data;
  data.Money = 1234.5f;
  for (int w = 0; w < kWorlds; ++w) {
    WorldData world;
    world.Name = "World" + std::to_string(w + 1);
    if (w > 0) world.UnlockRequirements.push_back("World" + std::to_string(w));
    if (w % 4 == 3) {
      world.ProductID = "World" + std::to_string(w + 1) + "Pass";
      world.UnlockCost = 30;
    }
    for (int l = 0; l < kLevelsPerWorld; ++l) {
      LevelData level;
      level.Name = LevelName(w, l);
      level.DisplayName = std::to_string(w + 1) + "-" + std::to_string(l + 1);
      if (l > 0) level.UnlockRequirements.push_back(LevelName(w, l - 1));
      level.RequiredPickups = l % 3;
      level.TotalPickups = 3;
      level.Completed = w == 0;
      level.Unlock = {l % 2 ? "RedWing" : "", l % 2 ? "Lift" : ""};
      world.Levels.push_back(level);
    }
    data.Progress.Worlds.push_back(world);
  }
  return data;
}

// Argument 0: a folder on the disk (beside the program); 1: a folder on tmpfs (/dev/shm).
std::string PrepareFolder(const benchmark::State& state) {
  Log::SetEchoToStderr(false);
  const std::filesystem::path parent =
      state.range(0) == 1 ? std::filesystem::path("/dev/shm") : std::filesystem::current_path();
  std::string folder = (parent / "skywright-bench-XXXXXX").string();
  if (!::mkdtemp(folder.data())) std::abort();
  PersistentDirectory::Set(folder);
  PreferenceStore::Reopen(fs::Join(folder, "preferences.sqlite"));
  Engine::Get().Reset();
  const std::string path = PlayerDataPersistence::PlayerDataPath();
  fs::WriteTextAtomic(path, WriteRecord(BigPlayerData()));
  return folder;
}

void Finish(const std::string& folder) {
  Engine::Get().Reset();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

void Where(benchmark::internal::Benchmark* b) {
  b->ArgName("tmpfs")->Arg(0)->Arg(1);
}

void BM_ProgressQuery(benchmark::State& state) {
  const std::string folder = PrepareFolder(state);
  // As a player's file is when a screen asks about it: written a while ago, not this instant
  // (the store reads a file changed within the last seconds afresh every time).
  std::this_thread::sleep_for(std::chrono::milliseconds(3100));
  PlayerDataPersistence& store = PlayerDataPersistence::Instance();
  const std::string level = LevelName(kWorlds - 1, kLevelsPerWorld - 1);
  bool playable = true;
  for (auto _ : state) {
    playable = store.CanPlayLevel(level);
    benchmark::DoNotOptimize(playable);
  }
  state.counters["file_bytes"] =
      static_cast<double>(fs::ReadText(PlayerDataPersistence::PlayerDataPath()).size());
  state.counters["playable"] = playable;
  Finish(folder);
}
BENCHMARK(BM_ProgressQuery)->Unit(benchmark::kMicrosecond)->Apply(Where);

void BM_FloorReadAndParse(benchmark::State& state) {
  const std::string folder = PrepareFolder(state);
  const std::string path = PlayerDataPersistence::PlayerDataPath();
  for (auto _ : state)
    benchmark::DoNotOptimize(ReadRecordText<PlayerData>(fs::ReadText(path), "PlayerData.json"));
  Finish(folder);
}
BENCHMARK(BM_FloorReadAndParse)->Unit(benchmark::kMicrosecond)->Apply(Where);

void BM_SetLevelToComplete(benchmark::State& state) {
  const std::string folder = PrepareFolder(state);
  PlayerDataPersistence& store = PlayerDataPersistence::Instance();
  int i = 0;
  for (auto _ : state) {
    store.SetLevelToComplete(LevelName(1 + i % (kWorlds - 1), i % kLevelsPerWorld));
    ++i;
  }
  Finish(folder);
}
BENCHMARK(BM_SetLevelToComplete)->Unit(benchmark::kMicrosecond)->Apply(Where);

// The least an atomic replacement costs: the same bytes written to a new file, flushed, renamed
// over the old one, and the folder flushed so that the rename survives a power cut.
void BM_FloorAtomicWrite(benchmark::State& state) {
  const std::string folder = PrepareFolder(state);
  const std::string path = PlayerDataPersistence::PlayerDataPath();
  const std::string temporary = path + ".new";
  const std::string bytes = fs::ReadText(path);
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (auto _ : state) {
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        ::fsync(fd) != 0 || ::close(fd) != 0 || ::rename(temporary.c_str(), path.c_str()) != 0 ||
        ::fsync(dir) != 0) {
      state.SkipWithError("the bare write failed");
      break;
    }
  }
  ::close(dir);
  Finish(folder);
}
BENCHMARK(BM_FloorAtomicWrite)->Unit(benchmark::kMicrosecond)->Apply(Where);

void BM_LoadPlayerData(benchmark::State& state) {
  const std::string folder = PrepareFolder(state);
  PlayerDataPersistence& store = PlayerDataPersistence::Instance();
  for (auto _ : state) benchmark::DoNotOptimize(store.LoadPlayerData());
  Finish(folder);
}
BENCHMARK(BM_LoadPlayerData)->Unit(benchmark::kMicrosecond)->Apply(Where);

}  // namespace
}  // namespace sw

BENCHMARK_MAIN();
