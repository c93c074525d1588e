// Progress store speed with a catalogue of 20 worlds of 20 levels: every query reads and parses
// PlayerData.json (the store keeps no copy), every change rewrites it atomically.
//   - BM_ProgressQuery: CanPlayLevel of a level in the last world (budget: 300 µs);
//   - BM_SetLevelToComplete: one level marked completed, file replaced (budget: 1 ms);
//   - BM_LoadPlayerData: the read and parse alone.
// Counter: file_bytes, the size of the file read.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/Record.h"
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

std::string PrepareFolder() {
  Log::SetEchoToStderr(false);
  std::string folder = (std::filesystem::temp_directory_path() / "skywright-bench-XXXXXX").string();
  if (!::mkdtemp(folder.data())) std::abort();
  PersistentDirectory::Set(folder);
  PreferenceStore::Reopen(fs::Join(folder, "preferences.sqlite"));
  Engine::Get().Reset();
  fs::WriteTextAtomic(PlayerDataPersistence::PlayerDataPath(), WriteRecord(BigPlayerData()));
  return folder;
}

void BM_ProgressQuery(benchmark::State& state) {
  PrepareFolder();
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
  Engine::Get().Reset();
}
BENCHMARK(BM_ProgressQuery)->Unit(benchmark::kMicrosecond);

void BM_SetLevelToComplete(benchmark::State& state) {
  PrepareFolder();
  PlayerDataPersistence& store = PlayerDataPersistence::Instance();
  int i = 0;
  for (auto _ : state) {
    store.SetLevelToComplete(LevelName(1 + i % (kWorlds - 1), i % kLevelsPerWorld));
    ++i;
  }
  Engine::Get().Reset();
}
BENCHMARK(BM_SetLevelToComplete)->Unit(benchmark::kMicrosecond);

void BM_LoadPlayerData(benchmark::State& state) {
  PrepareFolder();
  PlayerDataPersistence& store = PlayerDataPersistence::Instance();
  for (auto _ : state) benchmark::DoNotOptimize(store.LoadPlayerData());
  Engine::Get().Reset();
}
BENCHMARK(BM_LoadPlayerData)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sw

BENCHMARK_MAIN();
